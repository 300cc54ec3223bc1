// Any bytes as the one bitmap of a run: the run must end with a load failure, a size
// failure, or an animation of exactly one frame record, and never with a partial file.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Ani1.h"
#include "ExitStatus.h"
#include "Program.h"

namespace {

namespace fs = std::filesystem;

// Aborting makes the fuzzer count the broken property as a crash and keep the input that caused
// it.
[[noreturn]] void violated(const std::string& what) {
    std::fprintf(stderr, "property violated: %s\n", what.c_str());
    std::abort();
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // mkdtemp writes the unique name over the six X's in place, so the path must be a mutable
    // string.
    std::string folder = (fs::temp_directory_path() / "reelforge-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        violated("cannot make a scratch folder");
    }
    const std::string bitmap = folder + "/frame.bmp";
    const std::string out = folder + "/out.ani";
    // The temporary stream closes at the end of this statement, so the bytes are flushed to the
    // file before the run opens it.
    std::ofstream(bitmap, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    std::ostringstream lines;
    const int status = reelforge::runProgram({out, bitmap}, lines);
    std::error_code error;
    // A missing file is reported through error, not thrown; exists must be taken before remove_all
    // deletes the folder and overwrites error.
    const auto outSize = fs::file_size(out, error);
    const bool exists = !error;
    fs::remove_all(folder, error);

    if (status == reelforge::kExitSuccess) {
        // With no output file outSize is the largest uintmax_t, so a success that wrote nothing
        // fails here too.
        if (!lines.str().empty() ||
            outSize != reelforge::kHeaderSize + reelforge::kFrameRecordSize) {
            violated("a successful run did not write exactly one frame record");
        }
    } else if (!startsWith(lines.str(), "Error Loading Image " + bitmap + ",") &&
               !startsWith(lines.str(), "Wrong image dimensions for " + bitmap + ",")) {
        violated("an unexpected line: " + lines.str());
    } else if (exists) {
        violated("a failed run left an animation");
    }
    return 0;
}
