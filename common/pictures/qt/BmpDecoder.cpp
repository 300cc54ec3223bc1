// The BMP decoder of Qt, over a buffer on the bytes read. Pictures of 16, 24 and 32 bits are
// decoded by Qt straight into the caller's pixels; palette pictures into a kept 8-bit picture
// whose indices are then looked up into them.
#include "pictures/BmpDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace pictures {

namespace {

constexpr std::uint32_t kOpaque = 0xff000000u;

// The words of `source` (any format) as 0xffRRGGBB into `pixels`.
void copyConverted(const QImage& source, std::uint32_t* pixels, std::ptrdiff_t stride) {
    const QImage converted = source.convertToFormat(QImage::Format_RGB32);
    if (converted.isNull()) {
        throw std::bad_alloc();
    }
    for (int y = 0; y < converted.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(converted.constScanLine(y));
        std::uint32_t* to = pixels + y * stride;
        for (int x = 0; x < converted.width(); ++x) {
            to[x] = from[x] | kOpaque;
        }
    }
}

// An 8-bit picture's indices as the colours of its table into `pixels`; an index past the
// table is black, as in Qt's own conversion.
void lookUpIndexed(const QImage& indexed, std::uint32_t* pixels, std::ptrdiff_t stride) {
    std::array<std::uint32_t, 256> colours;
    colours.fill(kOpaque);
    const QList<QRgb> table = indexed.colorTable();
    for (qsizetype i = 0; i < table.size() && i < 256; ++i) {
        colours[static_cast<std::size_t>(i)] = table[i] | kOpaque;
    }
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* from = indexed.constScanLine(y);
        std::uint32_t* to = pixels + y * stride;
        for (int x = 0; x < indexed.width(); ++x) {
            to[x] = colours[from[x]];
        }
    }
}

void setOpaque(std::uint32_t* pixels, std::ptrdiff_t stride, int width, int height) {
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = pixels + y * stride;
        for (int x = 0; x < width; ++x) {
            row[x] |= kOpaque;
        }
    }
}

}  // namespace

struct BmpDecoder::Codec {
    // The bytes of the picture whose header was read last, without a copy.
    QByteArray bytes;
    QBuffer device;
    std::optional<QImageReader> reader;
    // Palette pictures are decoded here first; kept from one picture to the next.
    QImage indexed;
};

BmpDecoder::BmpDecoder() : m_codec(std::make_unique<Codec>()) {}

BmpDecoder::~BmpDecoder() = default;

void BmpDecoder::readHeader(std::span<const std::uint8_t> bytes) {
    Codec& codec = *m_codec;
    m_width = 0;
    m_height = 0;
    codec.reader.reset();
    codec.device.close();
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max())) {
        throw BmpDecodeError("file too large for the picture codecs");
    }
    codec.bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()));
    codec.device.setBuffer(&codec.bytes);
    codec.device.open(QIODevice::ReadOnly);
    QImageReader& reader = codec.reader.emplace(&codec.device, "bmp");
    // Only the BMP reader may look at the bytes: a PNG or anything else named .bmp fails.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize reported = reader.size();
    if (reported == QSize() || reported.width() <= 0 || reported.height() == 0 ||
        reported.height() == std::numeric_limits<int>::min()) {
        throw BmpDecodeError(reader.errorString().toStdString());
    }
    // The reader reports a top-down file's height as negative.
    m_width = reported.width();
    m_height = std::abs(reported.height());
}

void BmpDecoder::decode(std::uint32_t* pixels, std::ptrdiff_t stride) {
    Codec& codec = *m_codec;
    if (!codec.reader || m_width == 0) {
        throw BmpDecodeError("no BMP header read");
    }
    QImageReader& reader = *codec.reader;
    const QImage::Format format = reader.imageFormat();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) {
        // Qt fills a picture of the size and format it is given in place.
        QImage target(reinterpret_cast<uchar*>(pixels), m_width, m_height,
                      static_cast<qsizetype>(stride) * 4, format);
        // The reader writes only the pixels the file gives.
        target.fill(kOpaque);
        if (!reader.read(&target)) {
            throw BmpDecodeError(reader.errorString().toStdString());
        }
        if (target.constBits() != reinterpret_cast<const uchar*>(pixels)) {
            copyConverted(target, pixels, stride);  // made elsewhere after all
        } else if (format == QImage::Format_ARGB32) {
            setOpaque(pixels, stride, m_width, m_height);  // alpha is not kept
        }
        return;
    }
    QImage& indexed = codec.indexed;
    if (indexed.size() != QSize(m_width, m_height) || indexed.format() != format) {
        indexed = QImage(m_width, m_height, format);
        if (indexed.isNull()) {
            throw std::bad_alloc();
        }
    }
    // Index 0 where an RLE file skips pixels: the reader writes only those it gives.
    indexed.fill(0);
    if (!reader.read(&indexed)) {
        throw BmpDecodeError(reader.errorString().toStdString());
    }
    if (indexed.format() == QImage::Format_Indexed8) {
        lookUpIndexed(indexed, pixels, stride);
    } else {
        copyConverted(indexed, pixels, stride);
    }
}

}  // namespace pictures
