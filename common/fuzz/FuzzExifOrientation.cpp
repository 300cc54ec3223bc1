// Any bytes through the orientation walker, as each format that carries EXIF: it reads only
// inside the bytes, gives one of the 8 values, and gives the same when the bytes come a few
// at a time (as a file may hand them over).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "pictures/Orientation.h"

namespace {

[[noreturn]] void violated(const std::string& what) {
    std::fprintf(stderr, "property violated: %s\n", what.c_str());
    std::abort();
}

// The bytes, 1 to 7 at a read; a read that begins past their end stops the run.
class Trickle final : public pictures::ByteSource {
public:
    explicit Trickle(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
        if (offset > m_bytes.size()) {
            violated("a read began past the end of the bytes");
        }
        const std::size_t most = 1 + static_cast<std::size_t>(offset % 7);
        return m_bytes.readAt(offset, buffer.first(std::min(buffer.size(), most)));
    }

private:
    pictures::SpanBytes m_bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const pictures::CheckedFormat format :
         {pictures::CheckedFormat::Jpeg, pictures::CheckedFormat::Tiff,
          pictures::CheckedFormat::Webp}) {
        const pictures::Orientation found =
            pictures::exifOrientationOf(format, pictures::SpanBytes(bytes));
        const auto value = static_cast<unsigned>(found);
        if (value < 1 || value > 8) {
            violated("an orientation outside 1 to 8: " + std::to_string(value));
        }
        if (pictures::exifOrientationOf(format, Trickle(bytes)) != found) {
            violated("the bytes read a few at a time gave another orientation");
        }
    }
    return 0;
}
