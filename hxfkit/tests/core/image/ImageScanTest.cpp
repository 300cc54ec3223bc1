/*
 * Runs scanImage over small images built byte by byte, and entryNameParts over stored names. Each
 * scan test writes its file to a temporary folder or points at the folder itself; scanFile then
 * collects what the callback receives as Seen values, which are compared with a hand-made list.
 * Offsets count from the start of the file, so the first entry lies at 64, right behind the
 * header. Two tests repeat every image in each way of everyWayOfReading, because neither the
 * buffer size nor the checksum option may change which records are found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "hxf/format/EntryReader.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageChecksum.h"
#include "hxf/image/ImageScan.h"

namespace hxf {
namespace {

// One record as the scan hands it on: a file (its stored name, data length, whether the
// image holds it whole) or another kind, with the name length read for it.
struct Seen {
    std::int64_t offset;
    std::string name;
    // For a bad name length this holds the refused name length, such as 401, since no data length
    // was read.
    std::uint32_t length;
    bool complete;
    EntryKind kind = EntryKind::File;
    bool afterEndMarker = false;

    // Compares every field, and EXPECT_EQ on the entry lists relies on it. A field added here is
    // compared at once, so the helpers below must then set it too.
    bool operator==(const Seen&) const = default;
};

// `after` stays false for the first marker itself; only a marker behind an earlier one sets it.
Seen endMarkerAt(std::int64_t offset, bool after = false) {
    return {offset, "", 0, false, EntryKind::EndMarker, after};
}
Seen badLength(std::int64_t offset, std::uint32_t nameLength) {
    return {offset, "", nameLength, false, EntryKind::BadNameLength};
}
// `nameBytes` is what was read of the name before the image ended: "su" of a five-byte name, or
// nothing if the name length itself was cut.
Seen cut(std::int64_t offset, const std::string& nameBytes) {
    return {offset, nameBytes, 0, false, EntryKind::Cut};
}

// GoogleTest finds this through the argument's namespace, so it has to stay beside Seen. Without
// it a failed comparison would show raw bytes instead of fields.
void PrintTo(const Seen& seen, std::ostream* os) {
    *os << "{" << seen.offset << ", kind " << static_cast<int>(seen.kind) << ", \"" << seen.name
        << "\", " << seen.length << ", " << (seen.complete ? "complete" : "incomplete")
        << (seen.afterEndMarker ? ", after the end marker" : "") << "}";
}

struct ScanRun {
    ImageScan scan;
    std::vector<Seen> entries;
};

ScanRun scanFile(const std::string& path, const ScanOptions& options,
                 const ScanProgress& progress = {}) {
    const sys::File image = sys::File::openRead(path);
    ScanRun run;
    run.scan = scanImage(
        image, options,
        [&run](const Entry& entry) {
            // Seen has one length field for two meanings, so the kind decides which of the entry's
            // lengths goes in.
            const std::uint32_t length =
                entry.kind == EntryKind::BadNameLength ? entry.nameLength : entry.dataLength;
            // The name is copied into a string of its own, so the list stays usable after the scan
            // and its file are gone.
            run.entries.push_back({entry.offset, std::string(entry.stored), length, entry.complete,
                                   entry.kind, entry.afterEndMarker});
        },
        progress);
    return run;
}

// Small buffers split every field between reads; without the checksum, data are passed
// over unread.
std::vector<ScanOptions> everyWayOfReading() {
    std::vector<ScanOptions> ways;
    // A four-byte length cannot fit in a buffer of 1, 2 or 3 bytes, so it must be put together
    // across reads. At 5 and 7 the split falls at a different place in each field, and 256 KiB
    // holds any image of these tests whole. With both checksum settings this makes 14 ways.
    for (const std::size_t bufferSize : {1u, 2u, 3u, 5u, 7u, 64u, 256u * 1024u}) {
        for (const bool checksum : {true, false}) {
            ways.push_back({checksum, bufferSize});
        }
    }
    return ways;
}

std::string describe(const ScanOptions& options) {
    return "buffer " + std::to_string(options.bufferSize) +
           (options.checksum ? " with checksum" : " without checksum");
}

// Takes the whole body in one update, as a reference for the value the scan computes through
// buffers of any size.
std::uint32_t checksumOf(const std::string& body) {
    ImageChecksum checksum;
    checksum.update({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
    return checksum.value();
}

TEST(ImageScan, WorkedExample) {
    test::TempDir dir;
    test::writeFile(dir / "fw.hxf", test::imageWithHeader(test::imageBody({{"a", "xyz"}})));
    for (const ScanOptions& options : everyWayOfReading()) {
        SCOPED_TRACE(describe(options));
        const ScanRun run = scanFile(dir / "fw.hxf", options);
        const ImageScan& scan = run.scan;
        EXPECT_TRUE(scan.header.complete);
        EXPECT_EQ(scan.header.magic, kHeaderMagic);
        EXPECT_EQ(scan.header.title, kHeaderTitle);
        // 64 header bytes, 13 for the entry (4 name length, 1 name, 1 separator, 4 data length, 3
        // data) and 4 for the end marker make 81.
        EXPECT_EQ(scan.header.imageSize, 81u);
        EXPECT_EQ(scan.header.checksum, 0x797B20DCu);
        EXPECT_EQ(scan.fileLength, 81);
        // Without the option the checksum must be absent, not zero, so that "not computed" cannot
        // pass for a value.
        EXPECT_EQ(scan.computedChecksum,
                  options.checksum ? std::optional<std::uint32_t>(0x797B20DC) : std::nullopt);
        EXPECT_EQ(run.entries, (std::vector<Seen>{{64, "a", 3, true}, endMarkerAt(77)}));
        EXPECT_EQ(scan.end, ScanEnd::EndMarker);
        EXPECT_EQ(scan.endOffset, 77);
        EXPECT_EQ(scan.trailingBytes, 0);
        EXPECT_EQ(scan.entryCount, 1u);
        EXPECT_EQ(scan.dataBytes, 3u);
        EXPECT_FALSE(scan.readError);
    }
}

TEST(ImageScan, HowTheEntriesEnd) {
    // Offsets: the first entry takes bytes 64 to 76, the second 77 to 95.
    const std::string first = test::entryBytes("a", "xyz");
    const std::string second = test::entryBytes("sub\\b", "hello");
    const std::string marker = test::le32(kEndMarker);
    const std::string longName(kNameLimit, 'n');
    const Seen a{64, "a", 3, true};
    const Seen b{77, "sub\\b", 5, true};
    struct Case {
        const char* what;
        std::string body;
        ScanEnd end;
        // Where the first ending was met. Records found behind it do not move it: a bad name
        // length at 77 keeps 77 although an end marker follows at 81.
        std::int64_t endOffset;
        std::vector<Seen> entries;
        // Bytes behind the first end marker: 19 when the entry "sub\b" follows it, 4 for a second
        // marker. It stays 0 where the scan ended in another way.
        std::int64_t trailingBytes = 0;
    };
    // A cut before the data length is complete gives a Cut record with the name bytes read so far.
    // A cut inside the data still gives a File record, with the announced length 10 and `complete`
    // false, because name and length are known by then.
    const Case cases[] = {
        {"two entries and the end marker",
         first + second + marker,
         ScanEnd::EndMarker,
         96,
         {a, b, endMarkerAt(96)}},
        {"a byte after the end marker",
         first + second + marker + "\x01",
         ScanEnd::EndMarker,
         96,
         {a, b, endMarkerAt(96), {100, "", 0, false, EntryKind::Cut, true}},
         1},
        // Unpacking reads on after the end marker, and so does the scan.
        {"an entry after the end marker",
         first + marker + second,
         ScanEnd::EndMarker,
         77,
         {a, endMarkerAt(77), {81, "sub\\b", 5, true, EntryKind::File, true}},
         19},
        {"an end marker after the end marker",
         first + marker + marker,
         ScanEnd::EndMarker,
         77,
         {a, endMarkerAt(77), endMarkerAt(81, true)},
         4},
        {"an empty body", "", ScanEnd::MissingEndMarker, 64, {}},
        {"no end marker", first + second, ScanEnd::MissingEndMarker, 96, {a, b}},
        {"an empty stored file",
         test::entryBytes("e", "") + marker,
         ScanEnd::EndMarker,
         74,
         {{64, "e", 0, true}, endMarkerAt(74)}},
        {"a name of the longest length",
         test::entryBytes(longName, "") + marker,
         ScanEnd::EndMarker,
         64 + 4 + 400 + 5,
         {{64, longName, 0, true}, endMarkerAt(64 + 4 + 400 + 5)}},
        // A bad name length is four bytes long: the next is read right after it.
        {"a name length above the limit",
         first + test::le32(kNameLimit + 1) + marker,
         ScanEnd::BadNameLength,
         77,
         {a, badLength(77, kNameLimit + 1), endMarkerAt(81)}},
        {"the image ends inside a name length",
         first + "\x05",
         ScanEnd::Truncated,
         77,
         {a, cut(77, "")}},
        {"the image ends inside a name",
         first + test::le32(5) + "su",
         ScanEnd::Truncated,
         77,
         {a, cut(77, "su")}},
        {"the image ends inside a data length",
         first + test::le32(1) + "b \x05",
         ScanEnd::Truncated,
         77,
         {a, cut(77, "b")}},
        {"the image ends inside the data",
         first + test::le32(1) + "b " + test::le32(10) + "12",
         ScanEnd::Truncated,
         77,
         {a, {77, "b", 10, false}}},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        // The header is made for each body, damaged or not, so only the entries differ from a
        // sound image.
        test::writeFile(dir / "fw.hxf", test::imageWithHeader(c.body));
        for (const ScanOptions& options : everyWayOfReading()) {
            SCOPED_TRACE(std::string(c.what) + ", " + describe(options));
            const ScanRun run = scanFile(dir / "fw.hxf", options);
            EXPECT_EQ(run.scan.end, c.end);
            EXPECT_EQ(run.scan.endOffset, c.endOffset);
            EXPECT_EQ(run.entries, c.entries);
            EXPECT_EQ(run.scan.trailingBytes, c.trailingBytes);
            std::uint64_t complete = 0;
            std::uint64_t dataBytes = 0;
            for (const Seen& seen : c.entries) {
                // Complete files count even behind the end marker: `first + marker + second` gives
                // 2 entries and 8 data bytes. Incomplete files and the other kinds add nothing.
                const bool counts = seen.kind == EntryKind::File && seen.complete;
                complete += counts ? 1 : 0;
                dataBytes += counts ? seen.length : 0;
            }
            EXPECT_EQ(run.scan.entryCount, complete);
            EXPECT_EQ(run.scan.dataBytes, dataBytes);
            if (options.checksum) {
                EXPECT_EQ(run.scan.computedChecksum, checksumOf(c.body));
            }
        }
    }
}

TEST(ImageScan, FilesShorterThanTheHeader) {
    test::TempDir dir;
    const std::string header = test::imageWithHeader("").substr(0, kHeaderSize);
    // The lengths stop at different places: nothing, inside the magic, right after its 20 bytes, 8
    // bytes into the title at 32, and one byte short of a whole header.
    for (const std::size_t length : {0u, 7u, 20u, 40u, 63u}) {
        SCOPED_TRACE(length);
        test::writeFile(dir / "short.hxf", header.substr(0, length));
        const ScanRun run = scanFile(dir / "short.hxf", ScanOptions{});
        EXPECT_FALSE(run.scan.header.complete);
        EXPECT_EQ(run.scan.header.magic, header.substr(0, std::min<std::size_t>(length, 20)));
        // The title has 27 bytes from offset 32, so a file of 40 bytes yields its first 8 and one
        // of 63 yields all of it. The condition also keeps `length - 32` from wrapping below zero.
        EXPECT_EQ(run.scan.header.title,
                  length > 32 ? header.substr(32, std::min<std::size_t>(length - 32, 27)) : "");
        // Stays zero for every incomplete header, even at 63 bytes.
        EXPECT_EQ(run.scan.header.imageSize, 0u);
        EXPECT_EQ(run.scan.fileLength, static_cast<std::int64_t>(length));
        EXPECT_EQ(run.scan.end, ScanEnd::MissingEndMarker);
        // With no body to read, the scan ends at the end of the file, not at 64.
        EXPECT_EQ(run.scan.endOffset, static_cast<std::int64_t>(length));
        EXPECT_EQ(run.scan.computedChecksum, 0u);
        EXPECT_TRUE(run.entries.empty());
    }
}

TEST(ImageScan, AFailedReadEndsTheScanWithItsReason) {
    test::TempDir dir;
    // A folder opens for reading, but every read of it fails.
    const ScanRun run = scanFile(dir.path().string(), ScanOptions{});
    EXPECT_EQ(run.scan.end, ScanEnd::ReadFailed);
    ASSERT_TRUE(run.scan.readError);
    EXPECT_EQ(run.scan.readError->code(), std::errc::is_a_directory);
    EXPECT_EQ(run.scan.readError->path(), dir.path().string());
    // The default options ask for a checksum, as the test above shows, but a body that was not
    // read to its end must not yield one.
    EXPECT_FALSE(run.scan.computedChecksum);
}

TEST(ImageScan, ProgressRisesToTheFileLength) {
    test::TempDir dir;
    const std::string image =
        test::imageWithHeader(test::imageBody({{"big", std::string(5000, 'x')}}));
    test::writeFile(dir / "fw.hxf", image);
    std::vector<std::int64_t> done;
    // The image has 5,080 bytes: 64 for the header, 5,012 for the entry and 4 for the marker. At
    // 1,024 bytes a read that takes five reads, hence the minimum of five calls below.
    scanFile(dir / "fw.hxf", ScanOptions{true, 1024},
             [&done, &image](std::int64_t bytes, std::int64_t total) {
                 EXPECT_EQ(total, static_cast<std::int64_t>(image.size()));
                 done.push_back(bytes);
             });
    ASSERT_GE(done.size(), 5u);
    // Equal neighbours are allowed: progress may repeat a value but must not fall back.
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), static_cast<std::int64_t>(image.size()));
}

TEST(EntryReader, NamesAsUnpackingTakesThem) {
    const std::string bing = "\x95\x5C";  // 昞: its second byte is a backslash
    const struct {
        std::string stored;
        std::string name;
        // Only the backslash splits a name into parts. A slash stays inside its part, yet
        // "a/../../b" is refused, so the climb is judged with slashes counted as well.
        std::vector<std::string> parts;
        // True when the path leaves its root at any point or starts at one. "sub\..\a" goes down
        // one and back up, which is allowed; a second ".." would go above the root.
        bool refused;
    } cases[] = {
        {"a", "a", {"a"}, false},
        {"sub\\deeper\\file.bin", "sub\\deeper\\file.bin", {"sub", "deeper", "file.bin"}, false},
        {"sub\\..\\a", "sub\\..\\a", {"sub", "..", "a"}, false},
        {"..\\a", "..\\a", {"..", "a"}, true},
        {"sub\\..\\..\\a", "sub\\..\\..\\a", {"sub", "..", "..", "a"}, true},
        {"a/../../b", "a/../../b", {"a/../../b"}, true},
        {"\\abs", "\\abs", {"", "abs"}, true},
        {"/etc/passwd", "/etc/passwd", {"/etc/passwd"}, true},
        // Cut at the zero byte: what follows it names nothing.
        {std::string("setup.txt") + '\0' + "..\\..\\evil.sh", "setup.txt", {"setup.txt"}, false},
        {std::string("..") + '\0' + "x", "..", {".."}, true},
        {bing + "..\\..", bing + "..\\..", {"昞..", ".."}, false},  // GBK: 0x5C inside a character
        {"\xFF\\..\\..", "\xFF\\..\\..", {"\xFF", "..", ".."}, true},  // not GBK: every 0x5C
    };
    // For the GBK name, splitting at the byte 0x5C would give one folder and two climbs, which is
    // refused. Read as a character it gives "昞.." and one climb, which ends at the root and is
    // accepted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const EntryNameParts name = entryNameParts(c.stored);
        EXPECT_EQ(name.name, c.name);
        EXPECT_EQ(name.parts, c.parts);
        EXPECT_EQ(name.refused, c.refused);
    }
}

}  // namespace
}  // namespace hxf
