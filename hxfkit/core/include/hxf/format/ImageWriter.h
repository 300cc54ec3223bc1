// Writes a new image beside its target and puts it in the target's place only when it is
// complete (sys::AtomicFile). While it works it holds the target's folder locked (and an
// existing target too), so a second job there fails at once; if the new image is abandoned,
// or the process dies, the old image stays as it was and nothing is left behind. Here: the
// image's own format, gathered into large writes, the checksum fed as the body passes to the
// disk, and the header filled in at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hxf/base/Outcome.h"
#include "hxf/format/ImageChecksum.h"
#include "sys/AtomicFile.h"
#include "sys/File.h"

namespace hxf {

class ImageWriter {
public:
    // Follows `target` if it is a symbolic link (the file it points to is replaced, the
    // link stays), locks the folder and an existing target, and opens the new image in
    // that folder. Throws sys::Error, or Refused (naming `target` as given) when another
    // job holds the image (ImageInUse) or writes an image in its folder (FolderInUse), or
    // when the target is no regular file (NotRegular; the detail says what it is).
    explicit ImageWriter(const std::string& target);
    // An image that was not committed is discarded.
    ~ImageWriter() = default;
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;

    // Bytes written so far, the header included.
    std::int64_t size() const { return m_flushed + static_cast<std::int64_t>(m_buffer.size()); }
    void append(const void* data, std::size_t size);
    void appendLe32(std::uint32_t value);
    // Appends up to `size` bytes read from `source`; returns how many it delivered (fewer
    // when it ended early). A failed read of the source throws sys::Error for the source.
    // `afterChunk`, when given, is called with the bytes delivered so far after each chunk
    // but the last; it may throw to stop.
    std::uint64_t appendFrom(sys::File& source, std::uint64_t size,
                             const std::function<void(std::uint64_t done)>& afterChunk = {});
    // Appends up to `size` bytes of `source` from `offset` on (within the body), copied in
    // the kernel where the file systems allow it; they are read once for the checksum.
    // Returns how many there were. `afterChunk` as for appendFrom.
    std::uint64_t appendRange(const sys::File& source, std::int64_t offset, std::uint64_t size,
                              const std::function<void(std::uint64_t done)>& afterChunk = {});
    // Replaces the number written at `offset` (within the body).
    void patchLe32(std::int64_t offset, std::uint32_t value);
    // The image as written so far, every byte of it on the disk: for reading back what was
    // written (storedNameAt). Throws sys::Error for the image when the flush fails.
    const sys::File& writtenSoFar();

    // Fills in the header (magic, size, checksum, title) and puts the image in the target's
    // place. Returns the checksum.
    std::uint32_t commit();
    // Throws the new image away now; the target stays as it was.
    void discard();

    // Whether a file was at the target's place when the job began.
    bool targetExisted() const { return m_file.targetExisted(); }

private:
    void flush();

    sys::AtomicFile m_file;
    sys::File& m_image;
    std::vector<std::uint8_t> m_buffer;
    std::int64_t m_flushed = 0;
    ImageChecksum m_checksum;
};

}  // namespace hxf
