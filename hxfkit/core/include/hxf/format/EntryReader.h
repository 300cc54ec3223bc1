// The one reader of the entries of an image, as unpacking processes them: from offset 64
// to the end of the file, entry after entry. A name length of 0 (the end marker) or above
// the limit is a record of its own, and reading goes on four bytes later, so that entries
// after an end marker are read as unpacking reads them. Each rule of the layout lives
// here: the name limit, the name cut at its first zero byte, its decoding and folder
// split, the refusal of names that leave out_hxf, the data length, and a cut image.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageReader.h"

namespace hxf {

enum class EntryKind {
    File,           // a stored file; its name was read whole
    EndMarker,      // a name length of 0
    BadNameLength,  // a name length above the limit
    Cut,            // the image ends inside a name length, a name or the lengths after it
};

struct Entry {
    EntryKind kind = EntryKind::File;
    std::int64_t offset = 0;       // where its name length begins
    std::uint32_t nameLength = 0;  // as stored: for a bad one, the value read
    std::string_view stored;       // the name's bytes as stored; valid until the next read
    std::string_view name;         // `stored` up to its first zero byte: what names the file
    // The name decoded to UTF-8 where it is GBK and split into folder names and the file
    // name; empty parts (from doubled backslashes) are kept.
    std::vector<std::string> parts;
    bool refused = false;           // the file would land outside out_hxf: unpacking skips it
    std::uint8_t spacer = kSpacer;  // as stored; unpacking ignores it
    std::uint32_t dataLength = 0;
    bool complete = false;  // the image holds all of it, data included
    bool afterEndMarker = false;
    // The first bytes of a file's data, when next() was asked for them (fewer where the
    // data are shorter or the image ends); valid until the next read.
    std::span<const std::uint8_t> head;

    bool isFile() const { return kind == EntryKind::File; }
    // Where the entry's record ends (a file's data included).
    std::int64_t end() const { return offset + entryRecordSize(nameLength, dataLength); }
};

class EntryReader {
public:
    // Reads the body of `reader`'s image, which starts at offset 64.
    explicit EntryReader(ImageReader& reader) : m_reader(reader) {}

    // The next entry, or nullptr at the end of the input. The data of the entry before it
    // are passed over where the caller has not taken them. For a file, up to `headSize`
    // bytes of its data are read into Entry::head (and so no longer left to take).
    const Entry* next(std::size_t headSize = 0);

    // The data of the current file entry, into `out` (see ImageReader::copyTo: a stop is
    // thrown as Stopped).
    ImageReader::CopyResult copyData(sys::File& out,
                                     const std::function<bool()>& stopRequested = {});
    // Passes over at most `most` bytes of what is left of the current entry's data.
    void skipData(std::uint64_t most = UINT64_MAX);
    // Bytes of the current entry's data not yet taken or passed over.
    std::uint64_t dataLeft() const { return m_dataLeft; }

    ImageReader& input() { return m_reader; }
    // The offset of the first end marker, or -1 before one was read.
    std::int64_t firstEndMarker() const { return m_firstEndMarker; }

private:
    ImageReader& m_reader;
    Entry m_entry;
    std::uint64_t m_dataLeft = 0;
    std::int64_t m_firstEndMarker = -1;
    char m_name[kNameLimit] = {};
    std::vector<std::uint8_t> m_head;
};

// Whether a stored name length is that of a file entry: neither the end marker nor above the
// limit. The one rule of a name's length on reading.
constexpr bool isFileNameLength(std::uint32_t length) {
    return length != kEndMarker && length <= kNameLimit;
}

// The rules a stored name passes through before it names a file, on their own.
struct EntryNameParts {
    std::string_view name;  // up to the first zero byte
    std::vector<std::string> parts;
    bool refused = false;
};
EntryNameParts entryNameParts(std::string_view stored);

}  // namespace hxf
