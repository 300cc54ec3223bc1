// A forward reader over an image that never reads past the length the image had when the
// job began. It reads through one buffer (the job's copy buffer) and copies large data
// in the kernel when it can. A failed read ends the input like the end of the file does,
// and is remembered so the job can report it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "hxf/format/ImageChecksum.h"
#include "sys/File.h"

namespace hxf {

class ImageReader {
public:
    ImageReader(const sys::File& image, std::int64_t start, std::int64_t end,
                std::size_t bufferSize);

    // Where the input ends: the image's length when the job began, or less if it shrank.
    std::int64_t end() const { return m_end; }
    std::int64_t position() const { return m_fetched - static_cast<std::int64_t>(m_size - m_pos); }
    // True once the input has ended: at its end, or after a read that failed.
    bool atEnd() const { return m_pos == m_size && (m_fetched >= m_end || m_readError); }
    const std::optional<sys::Error>& readError() const { return m_readError; }
    // Feeds every byte of the input to `checksum` as it passes: data are then read rather
    // than passed over, and never copied in the kernel. Set before the first read.
    void watch(ImageChecksum* checksum) {
        m_checksum = checksum;
        m_kernelCopy = checksum == nullptr;
    }

    // Reads up to `size` bytes; fewer only where the input ends.
    std::size_t read(void* buffer, std::size_t size);
    // Passes over up to `size` bytes; returns how many there were.
    std::uint64_t skip(std::uint64_t size);

    struct CopyResult {
        std::uint64_t consumed = 0;  // bytes taken from the image
        std::optional<sys::Error> writeError;
    };
    // Copies up to `size` bytes to `out`, one chunk (at most the buffer's size) at a time.
    // Stops at the first failed write, with the bytes taken so far (the chunk whose write
    // failed included). Throws Stopped (Outcome.h) before a chunk when `stopRequested`
    // returns true.
    CopyResult copyTo(sys::File& out, std::uint64_t size,
                      const std::function<bool()>& stopRequested = {});

private:
    bool refill();
    std::size_t buffered() const { return m_size - m_pos; }

    const sys::File& m_image;
    std::int64_t m_fetched;  // offset of the first byte not yet fetched into the buffer
    std::int64_t m_end;
    std::size_t m_chunk;  // the most one step of a copy moves
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_size = 0;
    bool m_kernelCopy = true;
    std::optional<sys::Error> m_readError;
    ImageChecksum* m_checksum = nullptr;
};

}  // namespace hxf
