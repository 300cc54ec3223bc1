// Qt's readers, over the file through the system layer; PNGs through libpng directly.
#include "pictures/FrameDecoder.h"

#include <QImage>
#include <QImageReader>
#include <array>
#include <cstring>
#include <mutex>

#include "bytes/ByteOrder.h"
#include "pictures/ByteSource.h"
#include "pictures/PictureError.h"
#include "pictures/PictureReader.h"
#include "pictures/qt/FileDevice.h"
#include "pictures/qt/PngDecoder.h"
#include "pictures/qt/QtMessages.h"
#include "pictures/qt/UnsignedFormat.h"

namespace pictures {

namespace {

// Qt's names for the formats told by their signature; Qt's other formats are found by Qt.
const char* qtNameOf(CheckedFormat format) {
    switch (format) {
        case CheckedFormat::Bmp:
            return "bmp";
        case CheckedFormat::Gif:
            return "gif";
        case CheckedFormat::Jpeg:
            return "jpeg";
        case CheckedFormat::Png:
            return "png";
        case CheckedFormat::Tiff:
            return "tiff";
        case CheckedFormat::Webp:
            return "webp";
        case CheckedFormat::Ico:
            return "ico";
    }
    return "";
}

// Qt checks its own allocation limit per picture; the reader's limit is checked first, and
// Qt's is set just above it, so that Qt never refuses what the reader allows.
void setAllocationLimit() {
    static std::once_flag once;
    std::call_once(once, [] {
        QImageReader::setAllocationLimit(static_cast<int>((kMostPixels * 4) >> 20) + 1);
    });
}

// The pixels of `image` as words 0xffRRGGBB, transparency over black.
Picture pictureOf(const QImage& image) {
    const QImage words = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                       : QImage::Format_RGB32);
    Picture picture(words.width(), words.height());
    const auto rowBytes = static_cast<std::size_t>(words.width()) * 4;
    for (int y = 0; y < words.height(); ++y) {
        std::memcpy(picture.row(y), words.constScanLine(y), rowBytes);
    }
    putOverBlack(picture);
    return picture;
}

// Pixels for the next frame when the decoder will give words 0xAARRGGBB at the size it
// tells: it then decodes straight into them, and a photo takes its memory once, not twice.
Picture preparedFor(QImageReader& images) {
    const QSize size = images.size();
    const QImage::Format format = images.imageFormat();
    if (!size.isValid() || size.isEmpty() ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32)) {
        return {};
    }
    return Picture(size.width(), size.height());
}

// A QImage over the picture's pixels, or a null one when it has none.
QImage imageOver(Picture& picture, QImage::Format format) {
    if (picture.empty()) {
        return {};
    }
    return QImage(reinterpret_cast<uchar*>(picture.row(0)), picture.width(), picture.height(),
                  static_cast<qsizetype>(picture.width()) * 4, format);
}

class QtFrameDecoder final : public FrameDecoder {
public:
    QtFrameDecoder(sys::File& file, std::optional<CheckedFormat> signature)
        : m_file(file), m_signature(signature), m_device(file) {
        setAllocationLimit();
    }

    std::string unsignedFormat() override {
        m_qtFormat = unsignedFormatOf(m_device);
        return m_qtFormat.toStdString();
    }

    std::optional<PictureSize> size() override {
        if (m_signature == CheckedFormat::Png) {
            // The decoder is libpng's, not Qt's: the size is read from the IHDR chunk, whose
            // signature and place the cut check has already seen.
            std::array<std::uint8_t, 8> size{};
            if (!FileBytes(m_file).readExact(16, size)) {
                return std::nullopt;
            }
            return PictureSize{endian::readBe32(size.data()), endian::readBe32(size.data() + 4)};
        }
        QtMessageCatch quiet;
        const QSize size = reader().size();
        if (!size.isValid()) {
            return std::nullopt;
        }
        return PictureSize{static_cast<std::uint64_t>(size.width()),
                           static_cast<std::uint64_t>(size.height())};
    }

    // The frames of an animation (GIF, WebP).
    int frameCount() override {
        QtMessageCatch quiet;
        return reader().imageCount();
    }

    Picture next(const std::string& formatName) override {
        if (m_signature == CheckedFormat::Png) {
            try {
                return decodePng(FileBytes(m_file), kMostPixels);
            } catch (const PngDamage& damage) {
                damaged(formatName, std::string("libpng: ") + damage.what());
            }
        }
        // The decoders' own warnings stay here; the last one tells why a read failed.
        QtMessageCatch messages;
        QImageReader& images = reader();
        if (m_read > 0 && m_signature == CheckedFormat::Tiff) {
            // Qt's TIFF reader finds a page from where the device stands: at its start.
            m_device.seek(0);
            if (!images.jumpToImage(m_read)) {
                damaged(formatName, "its page " + std::to_string(m_read + 1) + " cannot be read");
            }
            m_device.seek(0);
        }
        Picture picture = preparedFor(images);
        QImage image = imageOver(picture, images.imageFormat());
        const uchar* const ours = image.constBits();
        if (!images.read(&image)) {
            damaged(formatName, messages.messages().empty() ? images.errorString().toStdString()
                                                            : messages.messages().back());
        }
        ++m_read;
        if (ours == nullptr || image.constBits() != ours) {
            return pictureOf(image);  // the decoder made an image of its own
        }
        if (image.hasAlphaChannel()) {
            putOverBlack(picture);
        }
        return picture;
    }

private:
    QImageReader& reader() {
        if (!m_reader) {
            const QByteArray format = m_signature ? QByteArray(qtNameOf(*m_signature)) : m_qtFormat;
            m_device.seek(0);
            m_reader = std::make_unique<QImageReader>(&m_device, format);
            m_reader->setAutoDetectImageFormat(false);
            // The reader turns each frame by the orientation it reads on the file's bytes.
            m_reader->setAutoTransform(false);
        }
        return *m_reader;
    }

    [[noreturn]] static void damaged(const std::string& formatName, const std::string& why) {
        throw PictureError(PictureError::Kind::Damaged,
                           "the " + formatName + " data is damaged or cut short (" + why + ")");
    }

    sys::File& m_file;
    std::optional<CheckedFormat> m_signature;
    FileDevice m_device;
    QByteArray m_qtFormat;
    std::unique_ptr<QImageReader> m_reader;
    int m_read = 0;
};

}  // namespace

std::unique_ptr<FrameDecoder> FrameDecoder::open(sys::File& file,
                                                 std::optional<CheckedFormat> signature) {
    return std::make_unique<QtFrameDecoder>(file, signature);
}

}  // namespace pictures
