// Any bytes through the walkers that count a file's frames and tell its format: each stays
// inside the bytes, and a count is at least 1 and no more than the bytes could hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "pictures/FrameCounts.h"
#include "pictures/Signature.h"

namespace {

[[noreturn]] void violated(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const pictures::SpanBytes source(bytes);
    (void)pictures::signatureFormat(bytes.first(std::min(size, pictures::kSignatureSize)));
    if (pictures::pngFrameCount(source) == 0) {
        violated("an animated PNG of no frame");
    }
    // An IFD takes at least 6 bytes, a chunk 12: no chain holds more than the bytes allow.
    const std::uint32_t pages = pictures::tiffPageCount(source);
    if (pages == 0 || pages > size / 6 + 1) {
        violated("a TIFF page count beyond what its bytes hold");
    }
    const std::uint32_t pictures = pictures::mngFrameCount(source);
    if (pictures == 0 || pictures > size / 12 + 1) {
        violated("an MNG frame count beyond what its bytes hold");
    }
    return 0;
}
