#include "BmpLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include "EInOutError.h"
#include "FileDevice.h"
#include "sys/File.h"

namespace reelforge {

namespace {
// Every header field that is checked lies in the first bytes.
constexpr qsizetype kHeadSize = 64;
}  // namespace

struct BmpLoader::Buffers {
    QByteArray file;
    QImage image;
};

namespace {

[[noreturn]] void fail(const std::string& path, int error) {
    throw BitmapLoadError(path, EInOutError::reason(error));
}

sys::File openBitmap(const std::string& path) {
    try {
        // A bitmap may come from a pipe: its writer is waited for.
        return sys::File::openRead(path, sys::Input::WaitForWriter);
    } catch (const sys::Error& error) {
        fail(path, error.error());
    }
}

// Reads up to `size` bytes (the size the file had when it was opened) into `buffer`.
void readWhole(sys::File& file, std::size_t size, QByteArray& buffer, const std::string& path) {
    buffer.resize(static_cast<qsizetype>(size));
    try {
        buffer.resize(static_cast<qsizetype>(file.read(buffer.data(), size)));
    } catch (const sys::Error& error) {
        fail(path, error.error());
    }
}

std::uint32_t le16(const QByteArray& bytes, qsizetype at) {
    return std::uint32_t{static_cast<std::uint8_t>(bytes[at])} |
           std::uint32_t{static_cast<std::uint8_t>(bytes[at + 1])} << 8;
}

std::uint32_t le32(const QByteArray& bytes, qsizetype at) {
    return le16(bytes, at) | le16(bytes, at + 2) << 16;
}

// Where the pixel data of an uncompressed bitmap end, as its header says.
struct PixelEnd {
    // The last row's padding may be missing: many writers leave it out.
    std::uint64_t withoutPadding;
    std::uint64_t withPadding;
};

// Nothing for a file that is not an uncompressed bitmap.
std::optional<PixelEnd> promisedPixelEnd(const QByteArray& head) {
    constexpr std::uint32_t kCoreHeaderSize = 12;
    constexpr std::uint32_t kUncompressed = 0;
    constexpr std::uint32_t kBitFields = 3;
    constexpr std::uint32_t kAlphaBitFields = 6;
    if (head.size() < 26 || !head.startsWith("BM")) {
        return std::nullopt;
    }
    const std::uint32_t pixelOffset = le32(head, 10);
    const std::uint32_t headerSize = le32(head, 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = kUncompressed;
    if (headerSize == kCoreHeaderSize) {
        width = static_cast<std::int16_t>(le16(head, 18));
        height = static_cast<std::int16_t>(le16(head, 20));
        bitsPerPixel = le16(head, 24);
    } else if (headerSize >= 16 && head.size() >= 34) {
        width = static_cast<std::int32_t>(le32(head, 18));
        height = static_cast<std::int32_t>(le32(head, 22));
        bitsPerPixel = le16(head, 28);
        compression = headerSize >= 20 ? le32(head, 30) : kUncompressed;
    } else {
        return std::nullopt;
    }
    const bool uncompressed =
        compression == kUncompressed || compression == kBitFields || compression == kAlphaBitFields;
    const std::uint64_t rows = static_cast<std::uint64_t>(std::abs(height));
    if (!uncompressed || width <= 0 || rows == 0 || bitsPerPixel == 0 || bitsPerPixel > 32) {
        return std::nullopt;
    }
    const std::uint64_t rowBits = static_cast<std::uint64_t>(width) * bitsPerPixel;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    const std::uint64_t rowsEnd = std::uint64_t{pixelOffset} + stride * (rows - 1);
    return PixelEnd{rowsEnd + (rowBits + 7) / 8, rowsEnd + stride};
}

// The start of the file (enough for every header field that is checked) and its length, when
// it has one.
struct FileFacts {
    QByteArray head;
    std::optional<std::uint64_t> size;
};

// Decodes into `image`, which is reused when the size and pixel format stay the same. A
// picture of another size than `required` is not decoded: its size alone is returned.
std::optional<QSize> decode(QIODevice& device, const FileFacts& facts,
                            const std::optional<QSize>& required, QImage& image,
                            const std::string& path) {
    QImageReader reader(&device, "bmp");
    // Only the BMP reader may look at the file: a PNG or anything else named .bmp fails.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);

    const QSize reported = reader.size();
    if (reported == QSize() || reported.width() <= 0 ||
        reported.height() == std::numeric_limits<int>::min()) {
        throw BitmapLoadError(path, reader.errorString().toStdString());
    }
    // The reader reports a top-down file's height as negative.
    const QSize size(reported.width(), std::abs(reported.height()));
    if (required && size != *required) {
        return size;
    }
    if (static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) * 4 >
        BmpLoader::kPictureByteLimit) {
        throw BitmapLoadError(path, "picture beyond the size limit");
    }
    if (const auto end = promisedPixelEnd(facts.head);
        end && facts.size && end->withoutPadding > *facts.size) {
        throw BitmapLoadError(path, "the pixel data end before the header says they do");
    }
    const QImage::Format format = reader.imageFormat();
    if (image.size() != size || image.format() != format) {
        if (!QImageIOHandler::allocateImage(size, format, &image)) {
            throw BitmapLoadError(path, "picture size refused: empty, or beyond the limit");
        }
    }
    // The reader writes only the pixels the file gives; RLE skips would otherwise leave
    // uninitialised memory in the picture.
    image.fill(0);
    if (!reader.read(&image)) {
        throw BitmapLoadError(path, reader.errorString().toStdString());
    }
    if (image.format() != QImage::Format_RGB32) {
        image.convertTo(QImage::Format_RGB32);
    }
    return std::nullopt;
}

Picture pictureOf(const QImage& image) {
    return Picture{image.width(), image.height(),
                   reinterpret_cast<const std::uint32_t*>(image.constBits()),
                   static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
}

}  // namespace

BitmapLoadError::BitmapLoadError(const std::string& path, const std::string& reason)
    : std::runtime_error(path + ": " + reason), m_path(path), m_reason(reason) {}

BmpLoader::BmpLoader() : m_buffers(std::make_unique<Buffers>()) {
    // The loader's own limit is checked before the reader is asked; the reader's limit is set
    // just above it, so that it never refuses what the loader allows.
    QImageReader::setAllocationLimit(static_cast<int>(kPictureByteLimit >> 20) + 1);
}

void BmpLoader::requireSize(int width, int height) {
    m_required = RequiredSize{width, height};
}

BmpLoader::~BmpLoader() = default;

Picture BmpLoader::load(const std::string& path) {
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
        return Picture{};
    }
    QImage& image = m_buffers->image;
    std::optional<QSize> required;
    if (m_required) {
        required = QSize(m_required->width, m_required->height);
    }
    FileFacts facts;
    std::optional<QSize> otherSize;
    if (regular && size <= kWholeFileLimit) {
        readWhole(file, size, m_buffers->file, path);
        const auto fileSize = static_cast<std::uint64_t>(m_buffers->file.size());
        // The reader would drop a last row whose padding is missing: it gets zeros instead.
        if (const auto end = promisedPixelEnd(
                m_buffers->file.first(std::min<qsizetype>(m_buffers->file.size(), kHeadSize)));
            end && fileSize >= end->withoutPadding && fileSize < end->withPadding) {
            m_buffers->file.append(static_cast<qsizetype>(end->withPadding - fileSize), '\0');
        }
        facts = {m_buffers->file.first(std::min<qsizetype>(m_buffers->file.size(), kHeadSize)),
                 m_buffers->file.size()};
        QBuffer device(&m_buffers->file);
        device.open(QIODevice::ReadOnly);
        otherSize = decode(device, facts, required, image, path);
    } else {
        if (regular) {
            facts.head.resize(kHeadSize);
            std::size_t got = 0;
            try {
                got = file.readAt(facts.head.data(), kHeadSize, 0);
            } catch (const sys::Error&) {
                // The reader meets the same failure and says so.
            }
            facts.head.resize(static_cast<qsizetype>(got));
            facts.size = size;
        }
        FileDevice device(file);
        otherSize = decode(device, facts, required, image, path);
    }
    if (otherSize) {
        return Picture{otherSize->width(), otherSize->height(), nullptr, 0};
    }
    return pictureOf(image);
}

}  // namespace reelforge
