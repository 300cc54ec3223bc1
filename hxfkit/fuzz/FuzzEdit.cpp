// An image and an edit cut from the input: replace, add or remove, with --force and -o or
// without, run through the command line in this process. A refused or failed edit must leave
// the image exactly as it was and nothing beside it; a done one must give an image whose
// header holds its size and checksum, with one entry more, one fewer or as many as before,
// and with -o the image itself untouched.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "FuzzSupport.h"
#include "hxf/format/EntryReader.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageChecksum.h"
#include "hxf/format/ImageReader.h"
#include "sys/File.h"

namespace {

namespace fs = std::filesystem;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::string bytes(std::size_t count) {
        const std::size_t taken = std::min(count, m_size - m_at);
        std::string result(reinterpret_cast<const char*>(m_data + m_at), taken);
        m_at += taken;
        return result;
    }
    std::string rest() { return bytes(m_size - m_at); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

void write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The file entries of an image, as unpacking reads them.
int fileEntries(const std::string& path) {
    const sys::File image = sys::File::openRead(path);
    const std::int64_t length = image.size();
    if (length < static_cast<std::int64_t>(hxf::kHeaderSize)) {
        return 0;
    }
    hxf::ImageReader reader(image, hxf::kHeaderSize, length, 64 * 1024);
    hxf::EntryReader entries(reader);
    int count = 0;
    while (const hxf::Entry* entry = entries.next()) {
        count += entry->isFile() ? 1 : 0;
    }
    return count;
}

// Whether the header holds the image's length and the checksum of its body.
bool headerAgrees(const std::string& image) {
    if (image.size() < hxf::kHeaderSize) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
    hxf::ImageChecksum checksum;
    checksum.update(std::span(bytes + hxf::kHeaderSize, image.size() - hxf::kHeaderSize));
    return hxf::readLe32(bytes + hxf::kImageSizeOffset) == image.size() &&
           hxf::readLe32(bytes + hxf::kChecksumOffset) == checksum.value();
}

// Names that meet the edit verbs' rules: separators, dots, case, GBK, .ani and .bmp.
const char* const kNames[] = {"a", "A", "res", "boot.ani", "logo.bmp", "..",
                              ".", "",  "中",  "x\\y",     "\xd6\xd0", "B.ANI"};

std::string nameFrom(Input& input) {
    std::string name;
    const int parts = 1 + input.byte() % 3;
    for (int i = 0; i < parts; ++i) {
        name += (i == 0 ? "" : (input.byte() % 2 ? "/" : "\\"));
        name += kNames[input.byte() % std::size(kNames)];
    }
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hxf::fuzz::ScratchDir dir;
    Input input(data, size);
    const int verb = input.byte() % 3;
    const std::uint8_t flags = input.byte();
    const std::string name = nameFrom(input);
    const std::string newData = input.bytes(input.byte() * 4u);
    // Most images get a header of zeros, so that the edit reaches the entries.
    std::string image =
        flags & 4 ? input.rest() : std::string(hxf::kHeaderSize, '\0') + input.rest();

    const std::string imagePath = (dir.path() / "fw.hxf").string();
    const std::string dataPath = (dir.path() / "data").string();
    const std::string outPath = (dir.path() / "out.hxf").string();
    write(imagePath, image);
    write(dataPath, newData);
    static const char* const kVerbs[] = {"replace", "add", "remove"};
    std::vector<std::string> args = {kVerbs[verb], imagePath, name};
    if (verb != 2) {
        args.push_back(dataPath);
        if (flags & 1) {
            args.push_back("--force");
        }
    }
    if (flags & 2) {
        args.insert(args.end(), {"-o", outPath});
    }
    const std::vector<std::string> before = namesIn(dir.path());
    const int entriesBefore = fileEntries(imagePath);

    std::ostringstream out;
    std::ostringstream err;
    const int status = hxf::runCommandLine(args, out, err);
    const std::string target = flags & 2 ? outPath : imagePath;
    if (status == hxf::kExitFailed) {
        if (read(imagePath) != image || namesIn(dir.path()) != before) {
            hxf::fuzz::violated("a refused edit changed something: " + err.str());
        }
        return 0;
    }
    if (status != hxf::kExitOk) {
        hxf::fuzz::violated("exit status " + std::to_string(status) + ": " + err.str());
    }
    if ((flags & 2) && read(imagePath) != image) {
        hxf::fuzz::violated("an edit with -o changed the image");
    }
    if (!headerAgrees(read(target))) {
        hxf::fuzz::violated("the new image's header does not hold its size and checksum");
    }
    static const int kEntriesAdded[] = {0, 1, -1};
    if (fileEntries(target) != entriesBefore + kEntriesAdded[verb]) {
        hxf::fuzz::violated("the edit changed the number of entries wrongly");
    }
    return 0;
}
