// Any bytes through the GIF block walker: it stays inside the bytes, a whole GIF ends in its
// trailer byte, what follows the trailer changes nothing, and a GIF cut before its trailer is
// never whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "GifBlocks.h"

namespace {

[[noreturn]] void violated(const std::string& what) {
    std::fprintf(stderr, "property violated: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const reelforge::GifWalk walk = reelforge::walkGif(bytes);
    if (walk.end > size) {
        violated("the walk ended past the bytes");
    }
    if (!walk.whole) {
        if (walk.fault.empty()) {
            violated("a walk that stopped short gave no reason");
        }
        return 0;
    }
    if (!reelforge::hasGifSignature(bytes) || !walk.fault.empty() || walk.end == 0 ||
        bytes[walk.end - 1] != 0x3B) {
        violated("a whole GIF does not end in its trailer byte");
    }
    const reelforge::GifWalk upToTrailer = reelforge::walkGif(bytes.first(walk.end));
    if (!upToTrailer.whole || upToTrailer.end != walk.end || upToTrailer.images != walk.images) {
        violated("the bytes after the trailer changed the walk");
    }
    if (reelforge::walkGif(bytes.first(walk.end - 1)).whole) {
        violated("a GIF cut before its trailer was taken as whole");
    }
    return 0;
}
