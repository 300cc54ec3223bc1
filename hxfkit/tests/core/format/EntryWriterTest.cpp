/*
 * Checks the bytes that EntryWriter puts into an image against entries built by the test helpers.
 * An entry is written in a fixed order: begin with the name and the announced length, appendData
 * from an open file, then end, which returns the length that is stored. The caller appends the
 * header's place before the entries and the end marker after them, and commit completes the image.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "hxf/format/EntryWriter.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageWriter.h"
#include "sys/File.h"

namespace hxf {
namespace {

// An image written by EntryWriter alone: its header, one entry per (name, data, spacer)
// read from a file holding the data, then the end marker.
struct Written {
    std::string name;
    std::string data;
    std::uint8_t spacer = kSpacer;
};

std::string imageOf(const test::TempDir& dir, const std::vector<Written>& entries) {
    const std::string target = dir / "image.hxf";
    ImageWriter image(target);
    const std::uint8_t header[kHeaderSize] = {};
    image.append(header, sizeof header);
    for (const Written& written : entries) {
        test::writeFile(dir / "data", written.data);
        sys::File source = sys::File::openRead(dir / "data");
        // The growth of the image is measured around each entry, so a wrong record size is caught
        // at its own entry: "a" with "xyz" must add 13 bytes.
        const std::int64_t before = image.size();
        EntryWriter entry(image);
        entry.begin(written.name, static_cast<std::uint32_t>(written.data.size()), written.spacer);
        EXPECT_EQ(entry.appendData(source), written.data.size());
        EXPECT_EQ(entry.end(), written.data.size());
        EXPECT_EQ(
            image.size() - before,
            entryRecordSize(written.name.size(), static_cast<std::int64_t>(written.data.size())));
    }
    image.appendLe32(kEndMarker);
    image.commit();
    return test::readFile(target);
}

TEST(EntryWriter, WritesEachEntryAsTheFormatLaysItOut) {
    const test::TempDir dir;
    const std::vector<Written> entries = {
        {"a", "xyz"},
        {"sub\\b.bin", std::string(5000, '\x7f')},
        {"\xD6\xD0.txt", ""},
        {"odd", "1", 0x00},  // a spacer other than 0x20, as an image from elsewhere may hold
    };
    std::string expected;
    for (const Written& written : entries) {
        std::string bytes = test::entryBytes(written.name, written.data);
        // entryBytes puts in the usual spacer. It lies after the 4-byte name length and the name,
        // so for "odd" it is byte 7.
        bytes[4 + written.name.size()] = static_cast<char>(written.spacer);
        expected += bytes;
    }
    expected += test::le32(kEndMarker);
    EXPECT_EQ(imageOf(dir, entries), test::imageWithHeader(expected));
}

TEST(EntryWriter, DataThatEndEarlyAreWhatTheStoredLengthSays) {
    const test::TempDir dir;
    const std::string target = dir / "image.hxf";
    test::writeFile(dir / "data", "12345");
    {
        // The inner scope ends the writer and the source before the image is read back.
        ImageWriter image(target);
        const std::uint8_t header[kHeaderSize] = {};
        image.append(header, sizeof header);
        sys::File source = sys::File::openRead(dir / "data");
        EntryWriter entry(image);
        entry.begin("f", 8);  // announced: 8 bytes; the file holds 5
        EXPECT_EQ(entry.appendData(source), 5u);
        // end gives the 5 bytes really copied, and the image must hold 5 where begin announced 8;
        // otherwise a reader would take the end marker for data.
        EXPECT_EQ(entry.end(), 5u);
        image.appendLe32(kEndMarker);
        image.commit();
    }
    EXPECT_EQ(test::readFile(target), test::imageWithHeader(test::imageBody({{"f", "12345"}})));
}

TEST(EntryWriter, RecordSizesAddUpTheFieldsOfAnEntry) {
    EXPECT_EQ(entryRecordSize(1, 3), 4 + 1 + 1 + 4 + 3);
    EXPECT_EQ(entryRecordSize(kNameLimit, 0), 4 + 400 + 1 + 4);
    EXPECT_EQ(entryDataLengthOffset(7), 4 + 7 + 1);
    // The head is all that precedes the data: 4 + 7 + 1 + 4 = 16, and 10 data bytes make 26.
    EXPECT_EQ(entryHeadSize(7) + 10, entryRecordSize(7, 10));
}

}  // namespace
}  // namespace hxf
