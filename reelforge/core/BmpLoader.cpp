#include "BmpLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>

#include "BmpHeader.h"
#include "EInOutError.h"
#include "QImagePicture.h"
#include "pictures/qt/FileDevice.h"
#include "sys/File.h"

namespace reelforge {

namespace {
constexpr auto kHeadSize = static_cast<qsizetype>(kBmpHeadSize);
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

// The first bytes of `bytes`, as many as the header checks look at.
std::span<const std::uint8_t> headOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            std::min(static_cast<std::size_t>(bytes.size()), kBmpHeadSize)};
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
    if (const auto end = promisedPixelEnd(headOf(facts.head));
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
        if (const auto end = promisedPixelEnd(headOf(m_buffers->file));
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
        pictures::FileDevice device(file);
        otherSize = decode(device, facts, required, image, path);
    }
    if (otherSize) {
        return pictures::PictureView{otherSize->width(), otherSize->height(), nullptr, 0};
    }
    return pictureOf(image);
}

}  // namespace reelforge
