// Any bytes through one picture walker: it stays inside the bytes, a verdict of cut always
// says why, a whole picture ends inside the bytes, is still whole when cut just after its
// end and whatever follows it, and is no longer whole when its last byte is cut off.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "pictures/Whole.h"

namespace {

constexpr pictures::CheckedFormat kFormat = pictures::CheckedFormat::WHOLENESS_FORMAT;

[[noreturn]] void violated(const std::string& what) {
    std::fprintf(stderr, "property violated: %s\n", what.c_str());
    std::abort();
}

pictures::Wholeness judged(std::span<const std::uint8_t> bytes) {
    return pictures::wholenessOf(kFormat, pictures::SpanBytes(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const pictures::Wholeness verdict = judged(bytes);
    if (!verdict.whole) {
        if (verdict.reason.empty()) {
            violated("a picture judged cut gave no reason");
        }
        return 0;
    }
    if (!verdict.reason.empty() || verdict.end == 0 || verdict.end > size) {
        violated("a whole picture ends outside its bytes, or has a reason");
    }
    // BigTIFF is not checked: it is whole as it stands.
    const bool checked = !(kFormat == pictures::CheckedFormat::Tiff && size >= 4 &&
                           (data[2] == 43 || data[3] == 43));
    if (!checked) {
        return 0;
    }
    if (!judged(bytes.first(verdict.end)).whole) {
        violated("the bytes after the picture's end changed the verdict");
    }
    std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
    longer.insert(longer.end(), {0xFF, 0xD9, 0x3B, 0});
    if (!judged(longer).whole) {
        violated("bytes added after the picture made it cut");
    }
    if (judged(bytes.first(verdict.end - 1)).whole) {
        violated("a picture without its last byte was taken as whole");
    }
    return 0;
}
