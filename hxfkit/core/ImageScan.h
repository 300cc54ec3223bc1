// One forward pass over an image: its header, each entry in image order, how the entries
// end, and (when asked) the image checksum of the body. Memory stays bounded by one
// buffer whatever the image holds; data bytes are passed over unread when no checksum is
// wanted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "File.h"

namespace hxf {

struct ImageHeader {
    // False when the file ends before the header does; the numbers are 0 then.
    bool complete = false;
    std::string magic;  // the bytes where the header magic belongs (fewer in a short file)
    std::string title;  // the bytes where the header title belongs
    std::uint32_t imageSize = 0;
    std::uint32_t checksum = 0;
};

struct ScannedEntry {
    std::int64_t offset = 0;       // where its name length begins
    std::string_view name;         // the stored bytes; valid during the call only
    std::uint32_t dataLength = 0;  // as stored; 0 when the image ends before it
    bool complete = true;          // false: the image ends inside this entry
};

enum class ScanEnd {
    EndMarker,         // a name length of 0, the regular end
    BadNameLength,     // a name length above the limit: nothing after it can be trusted
    MissingEndMarker,  // the image ends where a name length should begin
    Truncated,         // the image ends inside an entry
    ReadFailed,
};

struct ImageScan {
    ImageHeader header;
    std::int64_t fileLength = 0;  // when the scan began
    std::optional<std::uint32_t> computedChecksum;
    std::uint64_t entryCount = 0;  // complete entries
    std::uint64_t dataBytes = 0;   // their data lengths added up
    ScanEnd end = ScanEnd::MissingEndMarker;
    // Where the end marker, the bad name length or the cut entry begins; where the image
    // ends (MissingEndMarker) or the read failed (ReadFailed).
    std::int64_t endOffset = 0;
    std::uint32_t badNameLength = 0;
    std::int64_t trailingBytes = 0;  // bytes after the end marker
    std::optional<FileError> readError;
};

struct ScanOptions {
    bool checksum = true;
    std::size_t bufferSize = 256 * 1024;
};

// Called for every entry whose name was read whole, in image order; the last may be
// incomplete.
using EntryVisitor = std::function<void(const ScannedEntry& entry)>;
// Bytes of the image passed so far, of its length.
using ScanProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Never throws for a read that fails: that ends the scan as ReadFailed.
ImageScan scanImage(const File& image, const ScanOptions& options, const EntryVisitor& onEntry,
                    const ScanProgress& progress = {});

// True when unpacking refuses the stored name because its file would land outside
// out_hxf. The same rule as the unpacker's: the name is cut at its first zero byte, then
// decoded and resolved.
bool leavesOutputFolder(std::string_view storedName);

}  // namespace hxf
