/*
 * Scans an image once from start to end and records its header, its entries and how the input
 * ended. scanImage reads the header and then drives an EntryParser by one of two routes: readBody
 * takes in each byte for the checksum, readEntries skips entry data. Both move the same `offset`,
 * which progress reports and the read-error result rely on. The parser keeps its state between
 * pieces, writes into the ImageScan and calls the visitor, and finish() must follow the last piece
 * to settle the ending.
 */
#include "ImageScan.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "EntryName.h"
#include "HxfLayout.h"
#include "ImageChecksum.h"

namespace hxf {

namespace {

constexpr std::size_t kMagicSize = kHeaderMagic.size();
constexpr std::size_t kTitleSize = kHeaderTitle.size();

ImageHeader headerOf(const std::uint8_t* bytes, std::size_t size) {
    auto text = [&](std::size_t offset, std::size_t length) {
        // Tested first because size - offset would wrap around for a short file. With 20 bytes
        // read, a field of 8 at offset 16 gives the 4 characters there are.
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

// Walks the fields of the body as its bytes pass, in pieces of any size: a field split
// between two pieces is gathered in a small buffer of its own.
class EntryParser {
public:
    // Only references are kept, so the scan and the visitor must outlive the parser.
    EntryParser(ImageScan& scan, const EntryVisitor& onEntry) : m_scan(scan), m_onEntry(onEntry) {
        expect(Field::NameLength, kNumberSize);
    }

    bool ended() const { return m_field == Field::Ended; }
    // Data bytes of the current entry still to come; 0 outside an entry's data.
    std::uint64_t dataLeft() const { return m_field == Field::Data ? m_dataLeft : 0; }

    void feed(const std::uint8_t* bytes, std::size_t size) {
        // A 10-byte name that arrives as 6 and 4 bytes takes two rounds: m_have becomes 6, then
        // 10, and fieldDone moves on. Bytes after the end are ignored, which lets the checksum
        // route keep feeding them.
        while (size > 0 && m_field != Field::Ended) {
            std::size_t take;
            if (m_field == Field::Data) {
                take = static_cast<std::size_t>(std::min<std::uint64_t>(m_dataLeft, size));
                passData(take);
            } else {
                take = std::min(m_need - m_have, size);
                std::memcpy(m_target + m_have, bytes, take);
                m_have += take;
                m_position += static_cast<std::int64_t>(take);
                if (m_have == m_need) {
                    fieldDone();
                }
            }
            bytes += take;
            size -= take;
        }
    }

    // Passes over data bytes without their contents; at most dataLeft().
    void passData(std::uint64_t size) {
        // Unsigned, so passing more than dataLeft() would wrap around and the entry would never be
        // completed properly.
        m_dataLeft -= size;
        m_position += static_cast<std::int64_t>(size);
        if (m_dataLeft == 0) {
            entryDone(true);
        }
    }

    // The input has ended at `end` (the file's end, or where it shrank to).
    void finish(std::int64_t end) {
        if (m_field == Field::Ended) {
            // After an end marker m_position stands just past it, so the rest of the file is
            // trailing bytes; after a bad name length nothing is counted.
            if (m_scan.end == ScanEnd::EndMarker) {
                m_scan.trailingBytes = end - m_position;
            }
            return;
        }
        // The input stopped exactly between two entries, so no entry is damaged and only the
        // marker is absent.
        if (m_field == Field::NameLength && m_have == 0) {
            m_scan.end = ScanEnd::MissingEndMarker;
            m_scan.endOffset = end;
            return;
        }
        m_scan.end = ScanEnd::Truncated;
        // Points to the start of the cut entry, not to the cut itself, so everything before it is
        // whole.
        m_scan.endOffset = m_entryOffset;
        if (m_field == Field::SpacerAndLength || m_field == Field::Data) {
            entryDone(false);  // its name is known: report what there is of it
        }
    }

private:
    enum class Field { NameLength, Name, SpacerAndLength, Data, Ended };

    // `size` must fit the chosen buffer: m_name holds kNameLimit bytes, m_number a spacer and a
    // number.
    void expect(Field field, std::size_t size) {
        m_field = field;
        m_need = size;
        m_have = 0;
        m_target = field == Field::Name ? m_name.data() : m_number;
    }

    void fieldDone() {
        switch (m_field) {
            case Field::NameLength: {
                const std::uint32_t nameLength = readLe32(m_number);
                // The marker sits where a name length would, so it is tested before the limit. The
                // limit test then guards the copy into m_name.
                if (nameLength == kEndMarker) {
                    end(ScanEnd::EndMarker);
                } else if (nameLength > kNameLimit) {
                    m_scan.badNameLength = nameLength;
                    end(ScanEnd::BadNameLength);
                } else {
                    m_nameLength = nameLength;
                    expect(Field::Name, nameLength);
                }
                break;
            }
            case Field::Name:
                expect(Field::SpacerAndLength, kSpacerSize + kNumberSize);
                break;
            case Field::SpacerAndLength:
                m_dataLength = readLe32(m_number + kSpacerSize);
                m_dataLeft = m_dataLength;
                m_field = Field::Data;
                // An empty entry is finished now, since no data byte will come to finish it;
                // otherwise one at the very end of the input would count as truncated.
                if (m_dataLeft == 0) {
                    entryDone(true);
                }
                break;
            case Field::Data:
            case Field::Ended:
                break;
        }
    }

    void end(ScanEnd how) {
        m_scan.end = how;
        // m_entryOffset is where the marker or the bad length itself begins.
        m_scan.endOffset = m_entryOffset;
        m_field = Field::Ended;
    }

    void entryDone(bool complete) {
        // When the input ends before the length field is whole, m_dataLength still holds the value
        // of an earlier entry, so 0 is reported instead.
        const std::uint32_t dataLength = m_field == Field::Data ? m_dataLength : 0;
        if (complete) {
            ++m_scan.entryCount;
            m_scan.dataBytes += dataLength;
        }
        if (m_onEntry) {
            // The name is a view into m_name, which the next entry overwrites; a visitor that
            // keeps it must copy it.
            m_onEntry(ScannedEntry{m_entryOffset,
                                   {reinterpret_cast<const char*>(m_name.data()), m_nameLength},
                                   dataLength,
                                   complete});
        }
        // The next entry starts where this one stopped, so this must come after the visitor has
        // been given the old offset.
        m_entryOffset = m_position;
        expect(Field::NameLength, kNumberSize);
    }

    ImageScan& m_scan;
    const EntryVisitor& m_onEntry;
    Field m_field = Field::NameLength;
    std::uint8_t* m_target = nullptr;
    std::size_t m_need = 0;
    std::size_t m_have = 0;
    std::int64_t m_position = kHeaderSize;  // of the next byte to come
    std::int64_t m_entryOffset = kHeaderSize;
    std::array<std::uint8_t, kNameLimit> m_name{};
    std::size_t m_nameLength = 0;
    std::uint8_t m_number[kSpacerSize + kNumberSize] = {};
    std::uint32_t m_dataLength = 0;
    std::uint64_t m_dataLeft = 0;
};

// Reads every byte from `offset` on, in order, and hands each piece to `use` with
// `offset` already past it. Returns where the input ends.
template <typename Use>
std::int64_t readBody(const File& image, std::int64_t& offset, std::int64_t end,
                      std::size_t bufferSize, const Use& use) {
    // At least one byte, because with an empty buffer `want` and `got` would both be 0 and the
    // loop would not end.
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(bufferSize, 1));
    while (offset < end) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(end - offset, static_cast<std::int64_t>(buffer.size())));
        const std::size_t got = image.readAt(buffer.data(), want, offset);
        // Moved on before `use` runs, since the progress report inside it reads this same
        // variable.
        offset += static_cast<std::int64_t>(got);
        use(std::span<const std::uint8_t>(buffer.data(), got));
        if (got < want) {
            return offset;  // the file shrank meanwhile
        }
    }
    return end;
}

// Reads only as much as the entries' fields need: data are passed over unread where they
// reach past the buffer. Returns where the input ends.
std::int64_t readEntries(const File& image, std::int64_t& offset, std::int64_t end,
                         std::size_t bufferSize, EntryParser& parser,
                         const std::function<void()>& report) {
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(bufferSize, 1));
    while (offset < end && !parser.ended()) {
        // Take a 4096-byte read that holds 20 bytes of fields and the start of 10000 data bytes:
        // feed consumes 4076 of them, and the other 5924 are passed here without a read. The clip
        // to the file's end leaves dataLeft() above zero for cut data, which finish() then reports
        // as truncated.
        const std::uint64_t pass =
            std::min(parser.dataLeft(), static_cast<std::uint64_t>(end - offset));
        if (pass > 0) {
            parser.passData(pass);
            offset += static_cast<std::int64_t>(pass);
            continue;
        }
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(end - offset, static_cast<std::int64_t>(buffer.size())));
        const std::size_t got = image.readAt(buffer.data(), want, offset);
        parser.feed(buffer.data(), got);
        offset += static_cast<std::int64_t>(got);
        report();
        if (got < want) {
            return offset;  // the file shrank meanwhile
        }
    }
    return end;
}

}  // namespace

ImageScan scanImage(const File& image, const ScanOptions& options, const EntryVisitor& onEntry,
                    const ScanProgress& progress) {
    ImageScan scan;
    EntryParser parser(scan, onEntry);
    std::int64_t offset = 0;
    try {
        scan.fileLength = image.size();
        // Only a hint for the kernel's read-ahead: a failure changes nothing else.
        (void)::posix_fadvise(image.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
        std::uint8_t header[kHeaderSize];
        const std::size_t headerBytes = image.readAt(header, kHeaderSize, 0);
        scan.header = headerOf(header, headerBytes);
        // The file may have grown since its size was taken, and progress must not exceed the
        // length it reports. For a file shorter than the header both loops do nothing, and
        // finish() records a missing end marker.
        offset = std::min(static_cast<std::int64_t>(headerBytes), scan.fileLength);
        auto report = [&] {
            if (progress) {
                progress(offset, scan.fileLength);
            }
        };
        std::int64_t end;
        if (options.checksum) {
            ImageChecksum checksum;
            // This route reads on to the file's end even after the parser has met the marker, so
            // trailing bytes are part of the sum.
            end = readBody(image, offset, scan.fileLength, options.bufferSize, [&](auto piece) {
                checksum.update(piece);
                parser.feed(piece.data(), piece.size());
                report();
            });
            scan.computedChecksum = checksum.value();
        } else {
            end = readEntries(image, offset, scan.fileLength, options.bufferSize, parser, report);
        }
        parser.finish(end);
    } catch (const FileError& error) {
        // Entries already passed to the visitor and the counts so far stay in the result. readAt
        // throws before `offset` moves, so endOffset is the start of the piece that failed.
        // Exceptions of other types from the callbacks go through to the caller.
        scan.readError = error;
        scan.end = ScanEnd::ReadFailed;
        scan.endOffset = offset;
        scan.computedChecksum.reset();
    }
    return scan;
}

bool leavesOutputFolder(std::string_view storedName) {
    // The name is cut at its first NUL, if it has one, and decoded before the test, so the answer
    // concerns the decoded path and not the stored bytes.
    return !staysInside(decodeEntryName(storedName.substr(0, storedName.find('\0'))));
}

}  // namespace hxf
