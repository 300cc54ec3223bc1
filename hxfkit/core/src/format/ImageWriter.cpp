/*
 * Builds an image front to back: bytes gather in a buffer, go out to the file held by an
 * AtomicFile, and enter the checksum on the way. m_flushed is the image offset of the buffer's
 * first byte; patches and the final size depend on it. The first kHeaderSize bytes appended only
 * hold the place of the header: they stay out of the checksum, and commit(), the last call, writes
 * the real header over them.
 */
#include "hxf/format/ImageWriter.h"

#include <cerrno>
#include <cstring>

#include "hxf/format/HxfLayout.h"
#include "hxf/names/ImageText.h"
#include "hxf/names/StatusText.h"

namespace hxf {

namespace {

// Entries are gathered into writes of this size; file data are read straight into it.
constexpr std::size_t kWriteBufferSize = 128 * 1024;

// The folder is locked for repack and the edit verbs; a FAT card that cannot keep the old
// image's permissions still gets the new image.
const sys::AtomicFile::Options kImageFile{.notRegular = sys::AtomicFile::NotRegular::Refuse,
                                          .lockFolder = true,
                                          .noun = "image",
                                          .permissionsRequired = false};

// Why a target that is there cannot be replaced by an image.
std::string notRegularReason(sys::FileKind kind) {
    switch (kind) {
        case sys::FileKind::Folder:
            return "是文件夹,不是普通文件";
        case sys::FileKind::Device:
            return "是设备,不是普通文件";
        case sys::FileKind::Fifo:
            return "是FIFO,不是普通文件";
        case sys::FileKind::Socket:
            return "是套接字,不是普通文件";
        default:
            return "不是普通文件";
    }
}

// Turns the three refusals of AtomicFile caught here into Refused, with a reason code and the
// target or the error's text; other errors pass through unchanged.
sys::AtomicFile openImageFile(const std::string& target) {
    try {
        return sys::AtomicFile(target, kImageFile);
    } catch (const sys::AtomicFile::InUse&) {
        throw Refused(text::inUseByAnotherJob(shownLine(target)), Refused::Reason::ImageInUse,
                      target);
    } catch (const sys::AtomicFile::FolderInUse& error) {
        throw Refused(shownLine(error.what()) + ": another job is writing an image in this folder",
                      Refused::Reason::FolderInUse, error.what());
    } catch (const sys::AtomicFile::NotRegularTarget& refused) {
        throw Refused(shownLine(target) + ": not a regular file", Refused::Reason::NotRegular,
                      target, notRegularReason(refused.kind()));
    }
}

}  // namespace

// m_image is taken from m_file, so m_file must stay declared before it in the class.
ImageWriter::ImageWriter(const std::string& target)
    : m_file(openImageFile(target)), m_image(m_file.file()) {
    m_buffer.reserve(kWriteBufferSize);
}

void ImageWriter::discard() {
    m_file.discard();
}

void ImageWriter::flush() {
    if (m_buffer.empty()) {
        return;
    }
    // The header is filled in at the end; only the body counts for the checksum.
    const std::int64_t bodyFrom =
        std::max<std::int64_t>(0, static_cast<std::int64_t>(kHeaderSize) - m_flushed);
    // With a header of 64 bytes, a first flush of 100 bytes adds the last 36 to the checksum; once
    // m_flushed has reached 64, bodyFrom is 0 and whole buffers count.
    if (bodyFrom < static_cast<std::int64_t>(m_buffer.size())) {
        m_checksum.update(std::span(m_buffer).subspan(static_cast<std::size_t>(bodyFrom)));
    }
    m_image.writeAll(m_buffer.data(), m_buffer.size());
    m_flushed += static_cast<std::int64_t>(m_buffer.size());
    m_buffer.clear();
}

void ImageWriter::append(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // Flushed only when more bytes are waiting, so a buffer that is exactly full stays in
        // memory until the next append or flush.
        if (m_buffer.size() == kWriteBufferSize) {
            flush();
        }
        const std::size_t take = std::min(size, kWriteBufferSize - m_buffer.size());
        m_buffer.insert(m_buffer.end(), bytes, bytes + take);
        bytes += take;
        size -= take;
    }
}

void ImageWriter::appendLe32(std::uint32_t value) {
    std::uint8_t bytes[kNumberSize];
    writeLe32(bytes, value);
    append(bytes, sizeof bytes);
}

// Reads straight into the free tail of the buffer, and returns less than `size` when the source
// ends early.
std::uint64_t ImageWriter::appendFrom(sys::File& source, std::uint64_t size,
                                      const std::function<void(std::uint64_t done)>& afterChunk) {
    std::uint64_t done = 0;
    while (done < size) {
        if (m_buffer.size() == kWriteBufferSize) {
            flush();
            if (afterChunk) {
                // `done` can be 0 here, when the buffer was already full on entry.
                afterChunk(done);
            }
        }
        const std::size_t used = m_buffer.size();
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kWriteBufferSize - used));
        m_buffer.resize(used + want);
        std::size_t got = 0;
        try {
            got = source.read(m_buffer.data() + used, want);
        } catch (...) {
            // The room made for the read holds no data; left in place, it would go into the image
            // as content.
            m_buffer.resize(used);
            throw;
        }
        m_buffer.resize(used + got);
        done += got;
        if (got < want) {
            break;  // the source ended early
        }
    }
    return done;
}

// Each chunk is read into memory for the checksum even when the kernel then copies it to the file,
// so the source must stay unchanged meanwhile for the two to agree.
std::uint64_t ImageWriter::appendRange(const sys::File& source, std::int64_t offset,
                                       std::uint64_t size,
                                       const std::function<void(std::uint64_t done)>& afterChunk) {
    // The loop below reuses m_buffer for reading and writes to the file directly, so pending bytes
    // must go out first to keep their place.
    flush();
    std::uint64_t done = 0;
    while (done < size) {
        // Called between chunks: a range that fits in one chunk makes no call.
        if (done > 0 && afterChunk) {
            afterChunk(done);
        }
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kWriteBufferSize));
        m_buffer.resize(want);
        const std::int64_t from = offset + static_cast<std::int64_t>(done);
        const std::size_t got = source.readAt(m_buffer.data(), want, from);
        m_buffer.resize(got);
        if (got == 0) {
            break;
        }
        std::int64_t copyFrom = from;
        std::size_t copied = 0;
        while (copied < got) {
            const std::size_t step = m_image.copyFrom(source, copyFrom, got - copied);
            if (step == 0) {
                break;  // not in the kernel here: the bytes read are written instead
            }
            copied += step;
        }
        // The kernel may have copied part of the chunk: with 100 of 300 bytes done, the remaining
        // 200 are written from index 100 on.
        if (copied < got) {
            m_image.writeAll(m_buffer.data() + copied, got - copied);
        }
        m_checksum.update(m_buffer);  // only body bytes come this way: the header is flushed
        m_flushed += static_cast<std::int64_t>(got);
        m_buffer.clear();
        done += got;
        if (got < want) {
            break;
        }
    }
    return done;
}

// Overwrites a number that was appended before. All four bytes must have been appended, and a
// number already flushed must lie in the body, because its place in the checksum is counted from
// the end of the header.
void ImageWriter::patchLe32(std::int64_t offset, std::uint32_t value) {
    // A number can straddle file and buffer: with m_flushed at 1000, one at offset 998 has two
    // bytes in each.
    if (offset < m_flushed) {
        flush();  // so the whole number lies on the disk, and in the checksum
        std::uint8_t old[kNumberSize];
        // The old bytes are needed because the checksum is corrected from old to new instead of
        // being computed again.
        if (m_image.readAt(old, sizeof old, offset) != sizeof old) {
            throw sys::Error(EIO, "read back", m_file.target());
        }
        std::uint8_t bytes[kNumberSize];
        writeLe32(bytes, value);
        m_image.writeAllAt(bytes, sizeof bytes, offset);
        m_checksum.replace(offset - static_cast<std::int64_t>(kHeaderSize), old, bytes);
    } else {
        // Not yet in the checksum, so overwriting is enough: flush() will count the new value.
        writeLe32(m_buffer.data() + (offset - m_flushed), value);
    }
}

const sys::File& ImageWriter::writtenSoFar() {
    flush();  // so that the bytes lie on the disk
    return m_image;
}

std::uint32_t ImageWriter::commit() {
    flush();
    // Starts as zeros, so the bytes that no field below fills are zero in the image.
    std::uint8_t header[kHeaderSize] = {};
    std::memcpy(header + kMagicOffset, kHeaderMagic.data(), kHeaderMagic.size());
    writeLe32(header + kImageSizeOffset, static_cast<std::uint32_t>(m_flushed));
    writeLe32(header + kChecksumOffset, m_checksum.value());
    std::memcpy(header + kTitleOffset, kHeaderTitle.data(), kHeaderTitle.size());
    // Must come before m_file.commit(), and after the flush above, which may still write the
    // placeholder bytes.
    m_image.writeAllAt(header, sizeof header, 0);

    m_file.commit();
    return m_checksum.value();
}

}  // namespace hxf
