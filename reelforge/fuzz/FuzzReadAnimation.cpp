// Any bytes as an ANI1 file, read twice: as they are, and as the header and frame headers of
// a file whose records are filled out to full length (so that short inputs reach the frame
// checks). Reading must never crash, and what it reports must agree with the bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "Ani1.h"
#include "InfoCommand.h"

namespace {

namespace fs = std::filesystem;
using reelforge::kFrameHeaderSize;
using reelforge::kFrameRecordSize;
using reelforge::kHeaderSize;

[[noreturn]] void violated(const std::string& what) {
    std::fprintf(stderr, "property violated: %s\n", what.c_str());
    std::abort();
}

void checkContents(const std::vector<std::uint8_t>& bytes) {
    const reelforge::MemorySource source(bytes);
    const reelforge::Ani1Contents contents = reelforge::inspectAni1(source);
    const std::uint64_t size = bytes.size();
    if (contents.fileSize != size || contents.checks.size() != 11) {
        violated("size or number of checks");
    }
    const std::uint64_t accounted =
        size <= kHeaderSize
            ? size
            : kHeaderSize + contents.completeFrames * kFrameRecordSize + contents.cutRecordBytes;
    if (accounted != size || contents.cutRecordBytes >= kFrameRecordSize) {
        violated("whole frames and the cut record do not add up to the file");
    }
    if (contents.passed() &&
        (!contents.framesReadable() || !contents.header.frameCount ||
         size != kHeaderSize + *contents.header.frameCount * kFrameRecordSize)) {
        violated("a file passed that is not whole");
    }
    if (contents.framesReadable()) {
        std::vector<std::uint16_t> words(reelforge::kPixelCount);
        for (std::uint64_t i = 0; i < contents.completeFrames; ++i) {
            reelforge::readFramePixels(source, i,
                                       std::span<std::uint16_t, reelforge::kPixelCount>(words));
        }
    }
}

// The header as given, then each further 16 bytes as a frame header followed by black pixels;
// a last short piece becomes a record cut after that many bytes.
std::vector<std::uint8_t> filledOut(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + std::min(size, kHeaderSize));
    for (std::size_t at = kHeaderSize; at < size && bytes.size() < 8 * kFrameRecordSize;
         at += kFrameHeaderSize) {
        const std::size_t piece = std::min(kFrameHeaderSize, size - at);
        bytes.insert(bytes.end(), data + at, data + at + piece);
        if (piece == kFrameHeaderSize) {
            bytes.resize(bytes.size() + kFrameRecordSize - kFrameHeaderSize, 0);
        }
    }
    return bytes;
}

void checkInfo(const std::uint8_t* data, std::size_t size) {
    std::string folder = (fs::temp_directory_path() / "reelforge-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        violated("cannot make a scratch folder");
    }
    const std::string path = folder + "/in.ani";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::ostringstream json;
    std::ostringstream lines;
    const int jsonStatus = reelforge::showInfo(path, true, json);
    const int linesStatus = reelforge::showInfo(path, false, lines);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    const nlohmann::json document = nlohmann::json::parse(json.str(), nullptr, false);
    if (document.is_discarded() || document["passed"] != (jsonStatus == 0) ||
        jsonStatus != linesStatus) {
        violated("--info disagrees with itself: " + json.str());
    }
    if (lines.str().find('\r') != std::string::npos) {
        violated("a control byte reached the lines");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkContents(std::vector<std::uint8_t>(data, data + size));
    checkContents(filledOut(data, size));
    checkInfo(data, size);
    return 0;
}
