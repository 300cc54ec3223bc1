/*
 * Decodes the pictures of one file in turn and reports a file that cannot be opened, recognised or
 * decoded as a PictureError. format() settles what the file is through a reader made on first use,
 * and the other steps branch on its cached answer. PNG data is loaded whole and goes to decodePng;
 * other formats go through the reader, which moves on with each next(). pictureCount() runs the
 * byte check for a cut file, next() does not.
 */
#include "PictureFile.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>

#include "EInOutError.h"
#include "PngPicture.h"
#include "QtMessages.h"
#include "VideoSignature.h"
#include "names/AsciiCase.h"
#include "pictures/Whole.h"

namespace reelforge {

namespace {

// A view, not a copy: it holds only while the byte array lives and is not resized.
std::span<const std::uint8_t> spanOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

// The formats, as Qt names them, that are judged whole or cut on their bytes.
std::optional<pictures::CheckedFormat> checkedFormat(const std::string& format) {
    using pictures::CheckedFormat;
    static const std::map<std::string, CheckedFormat> kChecked{
        {"bmp", CheckedFormat::Bmp},  {"gif", CheckedFormat::Gif},   {"jpeg", CheckedFormat::Jpeg},
        {"jpg", CheckedFormat::Jpeg}, {"png", CheckedFormat::Png},   {"tiff", CheckedFormat::Tiff},
        {"tif", CheckedFormat::Tiff}, {"webp", CheckedFormat::Webp}, {"ico", CheckedFormat::Ico},
        {"cur", CheckedFormat::Ico}};
    if (const auto found = kChecked.find(format); found != kChecked.end()) {
        return found->second;
    }
    return std::nullopt;
}

}  // namespace

PictureFile::PictureFile(const std::string& path) {
    try {
        // A FIFO must not hang the open; it is refused with every other kind but a file.
        m_file = sys::File::openRead(path, sys::Input::RegularOnly);
        m_device = std::make_unique<pictures::FileDevice>(m_file);
    } catch (const sys::Error& error) {
        // The reason is kept rather than thrown here; reader() throws it as Unreadable on first
        // use.
        m_openError = inOutReason(error);  // the caller names the path
    }
}

PictureFile::~PictureFile() = default;

QImageReader& PictureFile::reader() {
    if (!m_reader) {
        if (!m_openError.empty()) {
            throw pictures::PictureError(pictures::PictureError::Kind::Unreadable, m_openError);
        }
        m_reader = std::make_unique<QImageReader>(m_device.get());
        // Turns a picture as its stored orientation asks, such as a JPEG's EXIF tag; Qt leaves
        // this off by default, so bytes() sets it again on its own reader.
        m_reader->setAutoTransform(true);
    }
    return *m_reader;
}

const QByteArray& PictureFile::bytes() {
    // The buffer doubles as the mark that the bytes are loaded. It is made after the read
    // succeeds, so a failed read is tried again on the next call.
    if (m_buffer) {
        return m_bytes;
    }
    try {
        m_bytes.resize(static_cast<qsizetype>(m_file.size()));
        const std::size_t read =
            m_file.readAt(m_bytes.data(), static_cast<std::size_t>(m_bytes.size()), 0);
        // The file may have shrunk since its size was taken; only bytes really read may reach a
        // decoder.
        m_bytes.truncate(static_cast<qsizetype>(read));
    } catch (const sys::Error& error) {
        throw pictures::PictureError(pictures::PictureError::Kind::Unreadable, inOutReason(error));
    }
    // Qt reads the same bytes from here on.
    m_buffer = std::make_unique<QBuffer>(&m_bytes);
    m_buffer->open(QIODevice::ReadOnly);
    // This destroys the earlier reader, so a reference got from reader() before is dead. m_format
    // must be filled by now, which next() ensures by calling format() first.
    m_reader = std::make_unique<QImageReader>(m_buffer.get(), QByteArray::fromStdString(m_format));
    m_reader->setAutoTransform(true);
    return m_bytes;
}

const std::string& PictureFile::format() {
    if (!m_format.empty()) {
        return m_format;
    }
    m_format = reader().format().toLower().toStdString();
    // No reader knows the content, so its first bytes choose the reason. Each path here throws and
    // leaves m_format empty, so a later call probes again.
    if (m_format.empty()) {
        std::array<std::uint8_t, kVideoSignatureSize> head{};
        std::size_t size = 0;
        try {
            size = m_file.readAt(head.data(), head.size(), 0);
        } catch (const sys::Error& error) {
            throw pictures::PictureError(pictures::PictureError::Kind::Unreadable,
                                         inOutReason(error));
        }
        if (size == 0) {
            throw pictures::PictureError(pictures::PictureError::Kind::NotAPicture,
                                         "an empty file, not a picture");
        }
        if (looksLikeVideo(std::span(head).first(size))) {
            throw pictures::PictureError(pictures::PictureError::Kind::Video,
                                         "a video, not a picture");
        }
        throw pictures::PictureError(pictures::PictureError::Kind::NotAPicture, "not a picture");
    }
    return m_format;
}

bool PictureFile::hasSignature() {
    return format() != "tga" && format() != "wbmp";
}

void PictureFile::checkWhole() {
    const std::optional<pictures::CheckedFormat> checked = checkedFormat(format());
    if (!checked) {
        return;  // no cut check: taken as the decoder reads it
    }
    pictures::Wholeness verdict;
    try {
        verdict = pictures::wholenessOf(*checked, pictures::FileBytes(m_file));
    } catch (const sys::Error& error) {
        throw pictures::PictureError(pictures::PictureError::Kind::Unreadable, inOutReason(error));
    }
    if (!verdict.whole) {
        damaged(verdict.reason);
    }
}

int PictureFile::pictureCount() {
    checkWhole();
    // Formats without animation count as one picture, even if the file stores several images, as
    // an ICO may.
    if (format() == "png" || !reader().supportsAnimation()) {
        return 1;
    }
    // Qt gives 0 or -1 when it cannot tell the count; such a file still counts as one picture.
    return std::max(reader().imageCount(), 1);
}

QImage PictureFile::next() {
    if (format() == "png") {
        try {
            return decodePng(spanOf(bytes()));
        } catch (const PngDamage& damage) {
            damaged(std::string("the PNG data is damaged or cut short (libpng: ") + damage.what() +
                    ")");
        }
    }
    // The decoders' own warnings stay here; the last one tells why a read failed.
    QtMessageCatch messages;
    QImage image;
    const bool read = reader().read(&image);
    if (!read) {
        // With no message caught, the reader's own error string gives the reason.
        const std::string why = messages.messages().empty() ? reader().errorString().toStdString()
                                                            : messages.messages().back();
        damaged("the " + names::asciiUppered(format()) + " data is damaged or cut short (" + why +
                ")");
    }
    return image;
}

// Never returns: next() relies on the throw so as not to hand out a picture that failed to decode.
void PictureFile::damaged(const std::string& what) const {
    throw pictures::PictureError(pictures::PictureError::Kind::Damaged, what);
}

}  // namespace reelforge
