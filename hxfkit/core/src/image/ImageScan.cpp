/*
 * Walks an image once from front to back and gathers its header, its totals and how its entries
 * end into one ImageScan. scanImage reads the header by position and hands it on before any entry,
 * then an EntryReader takes the entries from an ImageReader, which also feeds the checksum when
 * one is asked for. Each entry is counted before the visitor sees it. Read errors end up in the
 * result instead of being thrown.
 */
#include "hxf/image/ImageScan.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageChecksum.h"
#include "hxf/format/ImageReader.h"
#include "hxf/names/EntryName.h"

namespace hxf {

namespace {

constexpr std::size_t kMagicSize = kHeaderMagic.size();
constexpr std::size_t kTitleSize = kHeaderTitle.size();

// Accepts a short header: with size 10, a text of 8 bytes at offset 4 comes back as 6 bytes, and
// one starting at 10 or later is empty. The two numbers are read only when the header is whole.
ImageHeader headerOf(const std::uint8_t* bytes, std::size_t size) {
    auto text = [&](std::size_t offset, std::size_t length) {
        if (size <= offset) {
            return std::string();
        }
        return std::string(reinterpret_cast<const char*>(bytes) + offset,
                           std::min(length, size - offset));
    };
    ImageHeader header;
    header.complete = size >= kHeaderSize;
    header.magic = text(kMagicOffset, kMagicSize);
    header.title = text(kTitleOffset, kTitleSize);
    if (header.complete) {
        header.imageSize = readLe32(bytes + kImageSizeOffset);
        header.checksum = readLe32(bytes + kChecksumOffset);
    }
    return header;
}

// `ended` lives across calls: the first entry that is not a complete file fixes end and endOffset,
// while the totals go on. Two files, an end marker and one more file give entryCount 3 but
// entriesBeforeEnd 2.
void count(ImageScan& scan, const Entry& entry, bool& ended) {
    const bool damaged = entry.kind == EntryKind::BadNameLength || entry.kind == EntryKind::Cut ||
                         (entry.isFile() && !entry.complete);
    scan.damaged += damaged ? 1u : 0u;
    if (entry.isFile() && entry.complete) {
        ++scan.entryCount;
        scan.dataBytes += entry.dataLength;
    }
    if (entry.afterEndMarker) {
        ++scan.afterEndMarker;
        scan.filesAfterEndMarker += entry.isFile() ? 1u : 0u;
    }
    if (ended) {
        return;
    }
    if (entry.isFile() && entry.complete) {
        ++scan.entriesBeforeEnd;
        return;
    }
    ended = true;
    scan.endOffset = entry.offset;
    switch (entry.kind) {
        case EntryKind::EndMarker:
            scan.end = ScanEnd::EndMarker;
            break;
        case EntryKind::BadNameLength:
            scan.end = ScanEnd::BadNameLength;
            scan.badNameLength = entry.nameLength;
            break;
        // A file gets here only when incomplete; complete ones returned above.
        case EntryKind::File:
        case EntryKind::Cut:
            scan.end = ScanEnd::Truncated;
            break;
    }
}

}  // namespace

ImageScan scanImage(const sys::File& image, const ScanOptions& options, const EntryVisitor& onEntry,
                    const ScanProgress& progress, const HeaderVisitor& onHeader) {
    ImageScan scan;
    try {
        scan.fileLength = image.size();
        image.adviseSequential();
        std::uint8_t header[kHeaderSize];
        const std::size_t headerBytes = image.readAt(header, kHeaderSize, 0);
        scan.header = headerOf(header, headerBytes);
    } catch (const sys::Error& error) {
        scan.readError = error;
        scan.end = ScanEnd::ReadFailed;
        return scan;
    }
    if (onHeader) {
        onHeader(scan);
    }
    // A buffer size of 0 becomes 1, here and for the step below: a step of 0 would keep the
    // skipping loop from moving on.
    ImageReader input(image, kHeaderSize, scan.fileLength,
                      std::max<std::size_t>(options.bufferSize, 1));
    ImageChecksum checksum;
    if (options.checksum) {
        input.watch(&checksum);
    }
    EntryReader reader(input);
    bool ended = false;
    // Progress is told once a buffer's worth of the image has passed, so that tiny entries
    // cost no call each and a large one is passed over in steps.
    const auto step = static_cast<std::int64_t>(std::max<std::size_t>(options.bufferSize, 1));
    std::int64_t reported = 0;
    auto report = [&] {
        // With a step of 65536 and the last report at 70000, the next comes at 135536 or later.
        if (progress && input.position() - reported >= step) {
            reported = input.position();
            progress(reported, scan.fileLength);
        }
    };
    while (const Entry* entry = reader.next(options.dataHead)) {
        count(scan, *entry, ended);
        if (onEntry) {
            onEntry(*entry);
        }
        report();
        while (progress && reader.dataLeft() > 0) {
            reader.skipData(static_cast<std::uint64_t>(step));
            report();
        }
    }
    const std::int64_t end = std::min(input.position(), scan.fileLength);
    if (progress) {
        progress(end, scan.fileLength);
    }
    if (reader.firstEndMarker() >= 0) {
        scan.trailingBytes =
            end - (reader.firstEndMarker() + static_cast<std::int64_t>(kNumberSize));
    }
    // A read error replaces the end that count found, even an end marker, and returns before a
    // checksum of partial bytes could be stored.
    if (input.readError()) {
        scan.readError = input.readError();
        scan.end = ScanEnd::ReadFailed;
        scan.endOffset = end;
        return scan;
    }
    // Only complete files, or no entries at all, came before the input ran out.
    if (!ended) {
        scan.end = ScanEnd::MissingEndMarker;
        scan.endOffset = end;
    }
    if (options.checksum) {
        scan.computedChecksum = checksum.value();
    }
    return scan;
}

}  // namespace hxf
