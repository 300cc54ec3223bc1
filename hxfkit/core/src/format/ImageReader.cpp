/*
 * Reads one range of an image from front to back through a single buffer, to parse it, pass over
 * data or copy data out. m_fetched is the image offset up to which bytes were fetched, and unused
 * buffered bytes lie just before it, so an operation uses up the buffer before it goes on from
 * m_fetched. A read error met in refill() is kept and ends the input rather than being thrown, so
 * callers ask for it afterwards.
 */
#include "hxf/format/ImageReader.h"

#include <algorithm>
#include <cstring>

#include "hxf/base/Outcome.h"

namespace hxf {

namespace {

// Below this, data go through the buffer, which already holds the next entries too.
constexpr std::uint64_t kKernelCopyThreshold = 256 * 1024;

}  // namespace

// An end before the start counts as an empty range, which keeps the buffer size below from going
// negative.
ImageReader::ImageReader(const sys::File& image, std::int64_t start, std::int64_t end,
                         std::size_t bufferSize)
    : m_image(image),
      m_fetched(start),
      m_end(std::max(start, end)),
      m_chunk(bufferSize),
      // A small image needs no more than its own size.
      m_buffer(static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(bufferSize), m_end - start))) {}

// Drops whatever the buffer holds, so it may be called only once that is used up.
bool ImageReader::refill() {
    m_pos = 0;
    m_size = 0;
    if (m_readError || m_fetched >= m_end) {
        return false;
    }
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(m_end - m_fetched, static_cast<std::int64_t>(m_buffer.size())));
    try {
        m_size = m_image.readAt(m_buffer.data(), want, m_fetched);
    } catch (const sys::Error& error) {
        m_readError = error;
        return false;
    }
    // A short read pulls the end back, so later calls stop here instead of asking the file again.
    if (m_size < want) {
        m_end = m_fetched + static_cast<std::int64_t>(m_size);  // the image shrank
    }
    m_fetched += static_cast<std::int64_t>(m_size);
    // Counted when fetched, not when consumed: the checksum runs ahead of the reader by the bytes
    // still buffered.
    if (m_checksum) {
        m_checksum->update({m_buffer.data(), m_size});
    }
    return m_size > 0;
}

std::size_t ImageReader::read(void* buffer, std::size_t size) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        if (buffered() == 0 && !refill()) {
            break;
        }
        const std::size_t take = std::min(size - done, buffered());
        std::memcpy(out + done, m_buffer.data() + m_pos, take);
        m_pos += take;
        done += take;
    }
    return done;
}

std::uint64_t ImageReader::skip(std::uint64_t size) {
    const std::uint64_t fromBuffer = std::min<std::uint64_t>(size, buffered());
    m_pos += static_cast<std::size_t>(fromBuffer);
    std::uint64_t rest = size - fromBuffer;
    if (m_checksum) {
        // Every byte must pass the checksum: read through the buffer.
        while (rest > 0 && refill()) {
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(rest, buffered()));
            m_pos += take;
            rest -= take;
        }
        return size - rest;
    }
    // Without a checksum only the offset moves, and no further than the end: with 10 bytes
    // buffered and 50 more in the range, skip(100) returns 60.
    if (rest > 0 && !m_readError) {
        rest = std::min<std::uint64_t>(rest, static_cast<std::uint64_t>(m_end - m_fetched));
        m_fetched += static_cast<std::int64_t>(rest);
        return fromBuffer + rest;
    }
    return fromBuffer;
}

ImageReader::CopyResult ImageReader::copyTo(sys::File& out, std::uint64_t size,
                                            const std::function<bool()>& stopRequested) {
    CopyResult result;
    try {
        while (result.consumed < size) {
            if (stopRequested && stopRequested()) {
                throw Stopped();
            }
            const std::uint64_t left = size - result.consumed;
            // Buffered bytes come earlier in the image, so the kernel may copy only when none are
            // left, or the output would be out of order.
            if (buffered() == 0 && m_kernelCopy && left >= kKernelCopyThreshold && !m_readError) {
                const auto want = static_cast<std::size_t>(std::min<std::int64_t>(
                    static_cast<std::int64_t>(std::min<std::uint64_t>(left, m_chunk)),
                    m_end - m_fetched));
                if (want == 0) {
                    break;
                }
                const std::size_t copied = out.copyFrom(m_image, m_fetched, want);
                if (copied > 0) {
                    result.consumed += copied;
                    continue;
                }
                m_kernelCopy = false;  // not possible here: go through the buffer from now on
            }
            if (buffered() == 0 && !refill()) {
                break;
            }
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(left, buffered()));
            const std::uint8_t* chunk = m_buffer.data() + m_pos;
            m_pos += take;
            // Counted before the write, so that the count agrees with the reader's position even
            // when the write throws.
            result.consumed += take;
            out.writeAll(chunk, take);
        }
    } catch (sys::Error& error) {
        result.writeError = std::move(error);
    }
    return result;
}

}  // namespace hxf
