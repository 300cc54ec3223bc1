// Writes a new image beside its target and puts it in the target's place only when it is
// complete. While it works it holds the target locked, so a second job on the same image
// fails at once; if it is abandoned, the old image stays as it was and nothing is left
// behind. The checksum is fed as the body passes to the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "File.h"
#include "ImageChecksum.h"

namespace hxf {

class ImageWriter {
public:
    // Thrown by open when another job holds the target.
    class InUse : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Locks the target (making an empty placeholder if it does not exist) and opens the
    // new image beside it. Throws InUse or FileError.
    explicit ImageWriter(std::string target);
    // An image that was not committed is discarded.
    ~ImageWriter();
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;

    // Bytes written so far, the header included.
    std::int64_t size() const { return m_flushed + static_cast<std::int64_t>(m_buffer.size()); }
    void append(const void* data, std::size_t size);
    void appendLe32(std::uint32_t value);
    // Appends up to `size` bytes read from `source`; returns how many it delivered (fewer
    // when it ended early). A failed read of the source throws FileError for the source.
    std::uint64_t appendFrom(File& source, std::uint64_t size);
    // Replaces the number written at `offset` (within the body).
    void patchLe32(std::int64_t offset, std::uint32_t value);

    // Fills in the header (magic, size, checksum, title) and puts the image in the target's
    // place. Returns the checksum.
    std::uint32_t commit();

private:
    void flush();
    void lockTarget();
    void openTemporary();

    std::string m_target;
    std::string m_folder;
    File m_targetLock;
    bool m_madePlaceholder = false;
    File m_image;
    std::string m_temporaryPath;  // empty while the new image has no name
    std::vector<std::uint8_t> m_buffer;
    std::int64_t m_flushed = 0;
    ImageChecksum m_checksum;
    bool m_committed = false;
};

}  // namespace hxf
