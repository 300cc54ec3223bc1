// A tree made from the input (names, sizes, nesting, dot-names) is packed and unpacked
// again: every packed file must come back with the same bytes, and nothing else.
#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/jobs/TPackage.h"

namespace {

namespace fs = std::filesystem;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Names that exercise the order (case, '_', digits, prefixes, GBK) and the dot rule.
const char* const kNames[] = {"a",   "B",      "_u",      "sys",     "sys.bin", "中",
                              "昞",  "誠.bin", ".hidden", "9",       "data",    "Boot.bin",
                              "x y", "A",      "..dots",  "\xFF\xFE"};

bool hidden(const fs::path& relative) {
    for (const auto& part : relative) {
        if (part.string().front() == '.') {
            return true;
        }
    }
    return false;
}

std::map<std::string, std::string> filesBelow(const fs::path& root, bool skipHidden) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path relative = fs::relative(entry.path(), root);
        if (entry.is_regular_file() && !(skipHidden && hidden(relative))) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[relative.string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hxf::fuzz::ScratchDir dir;
    const fs::path in = dir.path() / "in_hxf";
    fs::create_directory(in);
    Input input(data, size);
    for (int file = 0; file < 24 && !input.empty(); ++file) {
        fs::path path = in;
        const int depth = input.byte() % 4;
        for (int level = 0; level <= depth; ++level) {
            path /= std::string(kNames[input.byte() % std::size(kNames)]) +
                    std::to_string(input.byte() % 3);
        }
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        std::string content(static_cast<std::size_t>(input.byte()) * 13, '\0');
        for (char& c : content) {
            c = static_cast<char>(input.byte());
        }
        std::ofstream(path, std::ios::binary) << content;  // a clash with a folder just fails
    }

    const std::string image = (dir.path() / "fw.hxf").string();
    hxf::TPackage pack;
    pack.FileName = image;
    pack.setFrontEnd(hxf::fuzz::quietFrontEnd());
    pack.Resume();
    pack.WaitFor();
    const std::map<std::string, std::string> packed = filesBelow(in, true);
    // A tree with no file to pack gives the empty image and reports it as a failure.
    if (pack.succeeded() != !packed.empty()) {
        hxf::fuzz::violated(packed.empty() ? "a repack of no file succeeded" : "the repack failed");
    }
    hxf::TExtract unpack;
    unpack.FileName = image;
    unpack.setFrontEnd(hxf::fuzz::quietFrontEnd());
    unpack.Resume();
    unpack.WaitFor();
    if (!unpack.succeeded()) {
        hxf::fuzz::violated("the unpack of a packed tree failed");
    }
    if (packed != filesBelow(dir.path() / "out_hxf", false)) {
        hxf::fuzz::violated("the unpacked tree differs from the packed one");
    }
    return 0;
}
