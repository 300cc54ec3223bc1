// The workbench's model of one image, for workbench-memory.sh: opens it as the view's worker
// does, expands the root and a folder of each level down to a file as a view would, and prints
// what the model holds and how long each step took.
//   hxfkit_workbench_bench IMAGE
#include <chrono>
#include <cstdio>
#include <string>

#include "hxf/workbench/OpenImage.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hxfkit_workbench_bench IMAGE\n");
        return 2;
    }
    using hxf::workbench::OpenImage;
    OpenImage model(argv[1]);
    auto start = std::chrono::steady_clock::now();
    const hxf::Outcome outcome = model.open();
    const double opening = secondsSince(start);
    if (!outcome.isDone()) {
        std::fprintf(stderr, "%s\n", outcome.message().c_str());
        return 1;
    }
    start = std::chrono::steady_clock::now();
    hxf::workbench::TreeNode node = model.root();
    std::size_t levels = 0;
    // Down through the first folder of each level, as deep as the tree goes.
    while (!node.file && model.childCount(node) > 0) {
        hxf::workbench::TreeNode next = model.child(node, 0);
        for (std::size_t i = 0; i < model.childCount(node) && next.file; ++i) {
            next = model.child(node, i);
        }
        node = next;
        ++levels;
    }
    const double expanding = secondsSince(start);
    const std::uint64_t entries = model.entriesSoFar();
    const std::size_t held = model.bytesHeld();
    const std::size_t names = model.nameBytes();
    const auto perEntry = [entries](std::size_t bytes) {
        return entries == 0 ? 0.0 : static_cast<double>(bytes) / static_cast<double>(entries);
    };
    std::printf(
        "entries %llu, held %zu bytes (%.1f an entry, %.1f beside the names), open "
        "%.2f s, first file %zu levels down in %.3f s, verdict: %s\n",
        static_cast<unsigned long long>(entries), held, perEntry(held), perEntry(held - names),
        opening, levels, expanding, model.verdict(hxf::workbench::Language::English).line.c_str());
    return 0;
}
