// One forward pass over an image: its header, each entry as unpacking reads it, how the
// entries end, and (when asked) the image checksum of the body. Memory stays bounded by
// one buffer whatever the image holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hxf/format/EntryReader.h"
#include "sys/File.h"

namespace hxf {

struct ImageHeader {
    // False when the file ends before the header does; the numbers are 0 then.
    bool complete = false;
    std::string magic;  // the bytes where the header magic belongs (fewer in a short file)
    std::string title;  // the bytes where the header title belongs
    std::uint32_t imageSize = 0;
    std::uint32_t checksum = 0;
};

enum class ScanEnd {
    EndMarker,         // a name length of 0, the regular end
    BadNameLength,     // a name length above the limit
    MissingEndMarker,  // the image ends where a name length should begin
    Truncated,         // the image ends inside an entry
    ReadFailed,
};

struct ImageScan {
    ImageHeader header;
    std::int64_t fileLength = 0;  // when the scan began
    std::optional<std::uint32_t> computedChecksum;
    std::uint64_t entryCount = 0;        // complete file entries, wherever they stand
    std::uint64_t dataBytes = 0;         // their data lengths added up
    std::uint64_t entriesBeforeEnd = 0;  // complete file entries before `end`
    // How the entries end: the first record that is no complete file, or the image's end.
    ScanEnd end = ScanEnd::MissingEndMarker;
    // Where that record begins; where the image ends (MissingEndMarker) or the read
    // failed (ReadFailed).
    std::int64_t endOffset = 0;
    std::uint32_t badNameLength = 0;
    std::int64_t trailingBytes = 0;    // bytes after the first end marker
    std::uint64_t afterEndMarker = 0;  // records (of any kind) after the first end marker
    std::uint64_t filesAfterEndMarker = 0;
    std::uint64_t damaged = 0;  // bad name lengths and entries the image ends inside
    std::optional<sys::Error> readError;
};

struct ScanOptions {
    bool checksum = true;
    std::size_t bufferSize = 128 * 1024;
    // Bytes of each file's data handed to the visitor in Entry::head as they pass.
    std::size_t dataHead = 0;
};

// Called for every record in image order, as unpacking meets them: the files, the end
// markers and bad name lengths among them, and an entry the image ends inside.
using EntryVisitor = std::function<void(const Entry& entry)>;
// Bytes of the image passed so far, of its length.
using ScanProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Called once the header and the file's length are known, before the first entry.
using HeaderVisitor = std::function<void(const ImageScan& scan)>;

// Never throws for a read that fails: that ends the scan as ReadFailed. The data are
// passed over unread unless the checksum is wanted.
ImageScan scanImage(const sys::File& image, const ScanOptions& options, const EntryVisitor& onEntry,
                    const ScanProgress& progress = {}, const HeaderVisitor& onHeader = {});

}  // namespace hxf
