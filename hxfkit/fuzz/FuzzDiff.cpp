// Two images cut from any bytes (the first two bytes give the first image's length): diff
// must end without a fault, call an image the same as itself, and tell the same story both
// ways round (what one adds the other removes).
#include <cstdint>
#include <fstream>

#include "FuzzSupport.h"
#include "hxf/image/ImageDiff.h"

namespace {

void write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

hxf::ImageDifference diffFiles(const std::filesystem::path& first,
                               const std::filesystem::path& second) {
    try {
        return hxf::diffImages(sys::File::openRead(first.string()),
                               sys::File::openRead(second.string()));
    } catch (const sys::Error& error) {
        hxf::fuzz::violated(std::string("diff failed: ") + error.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t rest = size - 2;
    const std::size_t firstSize = (std::size_t{data[0]} | std::size_t{data[1]} << 8) % (rest + 1);
    hxf::fuzz::ScratchDir dir;
    const auto first = dir.path() / "1.hxf";
    const auto second = dir.path() / "2.hxf";
    write(first, data + 2, firstSize);
    write(second, data + 2 + firstSize, rest - firstSize);

    const hxf::ImageDifference self = diffFiles(first, first);
    if (self.entriesDiffer() || !self.added.empty() || !self.removed.empty() ||
        !self.changed.empty() || self.reordered || !self.header.empty()) {
        hxf::fuzz::violated("an image differs from itself");
    }
    const hxf::ImageDifference forward = diffFiles(first, second);
    const hxf::ImageDifference backward = diffFiles(second, first);
    if (forward.added.size() != backward.removed.size() ||
        forward.removed.size() != backward.added.size() ||
        forward.changed.size() != backward.changed.size() ||
        forward.repeated.size() != backward.repeated.size() ||
        forward.summary.same != backward.summary.same ||
        forward.entriesDiffer() != backward.entriesDiffer() ||
        forward.reordered != backward.reordered) {
        hxf::fuzz::violated("diff tells another story the other way round");
    }
    return 0;
}
