// The one writer of an entry, beside EntryReader: its name length, its name as stored, the
// spacer byte, its data length and its data, into an ImageWriter. Repack and the edit verbs
// write every entry through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "hxf/format/HxfLayout.h"
#include "sys/File.h"

namespace hxf {

class ImageWriter;

// A stored name longer than an entry may hold: every entry after it would be unreadable.
// what(): "longer than the 400 bytes a name may have".
class NameOverLimit : public std::runtime_error {
public:
    explicit NameOverLimit(std::size_t size);
    // The stored name's bytes.
    std::size_t size() const { return m_size; }

private:
    std::size_t m_size;
};

class EntryWriter {
public:
    using AfterChunk = std::function<void(std::uint64_t done)>;

    explicit EntryWriter(ImageWriter& image) : m_image(image) {}

    // Throws NameOverLimit when `storedName` is longer than kNameLimit bytes: the one check of
    // the limit on writing, for callers that refuse such a name before they begin.
    static void checkName(std::string_view storedName);

    // Writes the head of an entry whose `dataLength` bytes of data follow through
    // appendData or appendDataRange. `storedName` holds the name's bytes as the image keeps
    // them (GBK, backslashes between folders); one over the limit throws NameOverLimit
    // before anything is written.
    void begin(std::string_view storedName, std::uint32_t dataLength,
               std::uint8_t spacer = kSpacer);
    // Appends up to the data still due, read from `source` where it stands; returns how many
    // bytes came (fewer when it ended early). A failed read throws sys::Error for `source`.
    // `afterChunk` as for ImageWriter::appendFrom.
    std::uint64_t appendData(sys::File& source, const AfterChunk& afterChunk = {});
    // Appends up to the data still due from `source` at `offset` on, copied in the kernel
    // where the file systems allow it; returns how many bytes there were.
    std::uint64_t appendDataRange(const sys::File& source, std::int64_t offset,
                                  const AfterChunk& afterChunk = {});
    // Ends the entry. When fewer data came than begin() announced, the stored data length is
    // made to say how many did, so that every entry after it stays readable. Returns the
    // bytes of data written.
    std::uint32_t end();

private:
    ImageWriter& m_image;
    std::int64_t m_dataLengthAt = 0;  // where the entry's data length is stored
    std::uint32_t m_announced = 0;
    std::uint64_t m_written = 0;
};

}  // namespace hxf
