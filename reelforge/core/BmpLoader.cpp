// The file is read through the system layer into a kept buffer, and decoded there by the
// picture seam's BMP decoder straight into kept pixels, with guards of its own before any
// pixel is decoded: the size from the header, the picture cap, a cut file refused.
#include "BmpLoader.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "BmpHeader.h"
#include "EInOutError.h"
#include "pictures/BmpDecoder.h"
#include "sys/File.h"

namespace reelforge {

namespace {

// A file larger than kWholeFileLimit is asked for its size from this much of its start
// before the rest is read: a wrong or huge size costs no more than these bytes.
constexpr std::size_t kHeaderPeek = std::size_t{64} << 10;
// The most bytes of a file that are read, as far as the pixels of the largest picture could
// reach; a file that needs more is not loadable.
constexpr std::uint64_t kMostFileBytes = BmpLoader::kPictureByteLimit + BmpLoader::kWholeFileLimit;
constexpr std::size_t kStreamChunk = std::size_t{64} << 10;

}  // namespace

struct BmpLoader::Buffers {
    std::vector<std::uint8_t> file;
    std::vector<std::uint32_t> pixels;
    pictures::BmpDecoder decoder;
};

namespace {

[[noreturn]] void fail(const std::string& path, int error) {
    throw BitmapLoadError(path, EInOutError::reason(error));
}

[[noreturn]] void failBeyondLimit(const std::string& path) {
    throw BitmapLoadError(path, "picture beyond the size limit");
}

sys::File openBitmap(const std::string& path) {
    try {
        // A bitmap may come from a pipe: its writer is waited for.
        return sys::File::openRead(path, sys::Input::WaitForWriter);
    } catch (const sys::Error& error) {
        fail(path, error.error());
    }
}

// Up to `size` bytes from the start of a regular file, with one read.
void readStart(const sys::File& file, std::size_t size, std::vector<std::uint8_t>& bytes,
               const std::string& path) {
    bytes.resize(size);
    try {
        bytes.resize(file.readAt(bytes.data(), size, 0));
    } catch (const sys::Error& error) {
        fail(path, error.error());
    }
}

// A stream to its end.
void readStream(sys::File& file, std::vector<std::uint8_t>& bytes, const std::string& path) {
    bytes.clear();
    try {
        for (;;) {
            const std::size_t had = bytes.size();
            if (had > kMostFileBytes) {
                failBeyondLimit(path);
            }
            bytes.resize(had + kStreamChunk);
            const std::size_t got = file.read(bytes.data() + had, kStreamChunk);
            bytes.resize(had + got);
            if (got == 0) {
                return;
            }
        }
    } catch (const sys::Error& error) {
        fail(path, error.error());
    }
}

std::span<const std::uint8_t> headOf(const std::vector<std::uint8_t>& bytes) {
    return std::span(bytes).first(std::min(bytes.size(), kBmpHeadSize));
}

struct Size {
    int width;
    int height;
    bool operator==(const Size&) const = default;
};

void checkCap(const Size& size, const std::string& path) {
    if (static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height) * 4 >
        BmpLoader::kPictureByteLimit) {
        failBeyondLimit(path);
    }
}

// The size the header of `bytes` gives, or nothing when the decoder cannot tell from them.
std::optional<Size> headerSize(pictures::BmpDecoder& decoder, std::span<const std::uint8_t> bytes) {
    try {
        decoder.readHeader(bytes);
        return Size{decoder.width(), decoder.height()};
    } catch (const pictures::BmpDecodeError&) {
        return std::nullopt;
    }
}

// How much of a large regular file of `size` bytes is read: no further than the end of its
// pixels, when its head tells where that is.
std::uint64_t bytesNeeded(std::uint64_t size, std::span<const std::uint8_t> head) {
    const std::optional<PixelEnd> end = promisedPixelEnd(head);
    return end ? std::min(size, end->withPadding) : size;
}

}  // namespace

BitmapLoadError::BitmapLoadError(const std::string& path, const std::string& reason)
    : std::runtime_error(path + ": " + reason), m_path(path), m_reason(reason) {}

BmpLoader::BmpLoader() : m_buffers(std::make_unique<Buffers>()) {}

void BmpLoader::requireSize(int width, int height) {
    m_required = RequiredSize{width, height};
}

BmpLoader::~BmpLoader() = default;

pictures::PictureView BmpLoader::load(const std::string& path) {
    sys::File file = openBitmap(path);
    bool regular = false;
    std::size_t size = 0;
    try {
        regular = file.kind() == sys::FileKind::Regular;
        size = regular ? static_cast<std::size_t>(file.size()) : 0;
    } catch (const sys::Error& error) {
        fail(path, error.error());
    }
    if (regular && size == 0) {
        return pictures::PictureView{};
    }
    std::optional<Size> required;
    if (m_required) {
        required = Size{m_required->width, m_required->height};
    }
    std::vector<std::uint8_t>& bytes = m_buffers->file;
    pictures::BmpDecoder& decoder = m_buffers->decoder;
    if (regular && size > kWholeFileLimit) {
        readStart(file, kHeaderPeek, bytes, path);
        if (const std::optional<Size> peeked = headerSize(decoder, bytes)) {
            if (required && *peeked != *required) {
                return pictures::PictureView{peeked->width, peeked->height, nullptr, 0};
            }
            checkCap(*peeked, path);
        }
        const std::uint64_t needed = bytesNeeded(size, headOf(bytes));
        if (needed > kMostFileBytes) {
            throw BitmapLoadError(path, "the pixel data lie too far into the file");
        }
        readStart(file, static_cast<std::size_t>(needed), bytes, path);
    } else if (regular) {
        readStart(file, size, bytes, path);
    } else {
        readStream(file, bytes, path);
    }
    const std::uint64_t fileSize = bytes.size();
    const std::optional<PixelEnd> end = promisedPixelEnd(headOf(bytes));
    // A last row whose padding is missing gets zeros, so that no decoder drops it.
    if (end && fileSize >= end->withoutPadding && fileSize < end->withPadding) {
        bytes.resize(static_cast<std::size_t>(end->withPadding), 0);
    }
    try {
        decoder.readHeader(bytes);
        const Size found{decoder.width(), decoder.height()};
        if (required && found != *required) {
            return pictures::PictureView{found.width, found.height, nullptr, 0};
        }
        checkCap(found, path);
        if (end && end->withoutPadding > fileSize) {
            throw BitmapLoadError(path, "the pixel data end before the header says they do");
        }
        // Every pixel is written by the decoder: the buffer is only sized, never cleared.
        std::vector<std::uint32_t>& pixels = m_buffers->pixels;
        pixels.resize(static_cast<std::size_t>(found.width) *
                      static_cast<std::size_t>(found.height));
        decoder.decode(pixels.data(), found.width);
        return pictures::PictureView{found.width, found.height, pixels.data(), found.width};
    } catch (const pictures::BmpDecodeError& error) {
        throw BitmapLoadError(path, error.what());
    }
}

}  // namespace reelforge
