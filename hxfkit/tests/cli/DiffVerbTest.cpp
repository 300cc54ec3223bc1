/*
 * Runs the diff verb in this process on pairs of small images in a temporary folder and checks its
 * exit status, text and JSON. Status 0 means that nothing which counts differs, 1 a difference and
 * 2 a run that could not compare. What counts is what unpacking would leave on disk, so the last
 * entry of a repeated name decides its content; other repeat counts, another kind of ending or
 * entries that clash at one path also give 1. Bodies come from imageBody, or from entryBytes where
 * a test places or cuts the end marker itself.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>

#include "CliRun.h"
#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"

namespace hxf {
namespace {

using test::imageBody;
using test::imageWithHeader;
using test::runCli;

// The header lines for two images whose size and checksum differ.
std::string sizeAndChecksumLines(const std::string& a, const std::string& b) {
    // Reads the checksum an image stores in its header rather than computing one. The ten
    // characters of the number and the closing zero fit in the 16 bytes.
    const auto checksum = [](const std::string& image) {
        char text[16];
        std::snprintf(
            text, sizeof text, "0x%08X",
            readLe32(reinterpret_cast<const std::uint8_t*>(image.data()) + kChecksumOffset));
        return std::string(text);
    };
    // Both values come from the images themselves, so the tables below need no fixed sizes or
    // checksums and stay right when an entry in them is edited.
    return "header   image size: " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) +
           "\nheader   image checksum: " + checksum(a) + " -> " + checksum(b) + "\n";
}

TEST(DiffVerb, NamesWhatDiffersAndExitsAsDiffDoes) {
    test::TempDir dir;
    const std::string before = imageWithHeader(imageBody({{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    std::string otherTitle = before;
    // Counted from 0, character 10 of "Chinachip PMP firmware V1.0" is the first P of PMP, which
    // makes it XMP. The size and checksum fields are copied unchanged, so the title line is the
    // one header line expected, and a title alone leaves the status at 0.
    otherTitle[kTitleOffset + 10] = 'X';
    // Against the first image, b grows by a byte, c is gone and d\e is new, while a stays: one
    // entry for each of the four counts. The text output shows the stored backslash as a slash.
    const std::string eachKind =
        imageWithHeader(imageBody({{"a", "1"}, {"b", "22"}, {"d\\e", "4"}}));
    // An empty out means that the full text is not compared for that row. A second entry of one
    // name gives status 1 although all three names count as the same, because the two images store
    // that name a different number of times.
    const struct {
        const char* what;
        std::string second;
        int status;
        std::string out;
    } cases[] = {
        {"the same bytes", before, 0, "0 added, 0 removed, 0 changed, 3 the same\n"},
        {"another title", otherTitle, 0,
         "header   header title: \"Chinachip PMP firmware V1.0\" -> \"Chinachip XMP firmware "
         "V1.0\"\n0 added, 0 removed, 0 changed, 3 the same\n"},
        {"a change of each kind", eachKind, 1,
         sizeAndChecksumLines(before, eachKind) +
             "removed  c  (1 byte)\nadded    d/e  (1 byte)\nchanged  b  (1 byte -> 2 bytes)\n"
             "1 added, 1 removed, 1 changed, 1 the same\n"},
        {"the same length, other bytes",
         imageWithHeader(imageBody({{"a", "1"}, {"b", "9"}, {"c", "3"}})), 1, ""},
        {"another order", imageWithHeader(imageBody({{"c", "3"}, {"a", "1"}, {"b", "2"}})), 0, ""},
        {"a second entry of one name",
         imageWithHeader(imageBody({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"a", "1"}})), 1,
         sizeAndChecksumLines(
             before, imageWithHeader(imageBody({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"a", "1"}}))) +
             "stored   a: once in image 1, twice in image 2; unpack keeps the last\n"
             "0 added, 0 removed, 0 changed, 3 the same\n"},
    };
    test::writeFile(dir / "1.hxf", before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(dir / "2.hxf", c.second);
        const test::CliRun run = runCli({"diff", dir / "1.hxf", dir / "2.hxf"});
        EXPECT_EQ(run.status, c.status) << run.out;
        if (!c.out.empty()) {
            EXPECT_EQ(run.out, c.out);
        }
        // Checked for every row, in both directions: the order line must appear for the reordered
        // image and for no other. The row is picked by its what text, so renaming that row means
        // changing this string as well.
        EXPECT_EQ(run.out.find("order    the entries both hold come in another order\n") !=
                      std::string::npos,
                  std::string(c.what) == "another order");
    }
    // A file that cannot be opened and a missing second argument both give 2, so a script can tell
    // them from the 1 of a real difference.
    const test::CliRun missing = runCli({"diff", dir / "1.hxf", dir / "none.hxf"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.hxf"), std::string::npos);
    EXPECT_EQ(runCli({"diff", dir / "1.hxf"}).status, 2);
}

TEST(DiffVerb, JsonForScripts) {
    test::TempDir dir;
    test::writeFile(dir / "1.hxf", imageWithHeader(imageBody({{"a", "1"}, {"sub\\b", "2"}})));
    // The second image drops a, gives sub\b a second byte and adds an empty entry whose name is
    // the GBK bytes of 中, so each of the three JSON lists gets one item.
    test::writeFile(dir / "2.hxf",
                    imageWithHeader(imageBody({{"sub\\b", "22"}, {"\xD6\xD0", ""}})));
    const test::CliRun run = runCli({"diff", "--json", dir / "1.hxf", dir / "2.hxf"});
    EXPECT_EQ(run.status, 1);
    const auto json = nlohmann::json::parse(run.out);
    // The GBK name comes out as UTF-8, and an entry without data is still listed, with length 0.
    EXPECT_EQ(json["added"], nlohmann::json::parse(R"([{"name": "中", "length": 0}])"));
    EXPECT_EQ(json["removed"], nlohmann::json::parse(R"([{"name": "a", "length": 1}])"));
    // Inside the raw string, "sub\\b" is a JSON escape for one backslash: JSON keeps the stored
    // separator, where the text output turns it into a slash.
    EXPECT_EQ(json["changed"],
              nlohmann::json::parse(R"([{"name": "sub\\b", "length1": 1, "length2": 2}])"));
    EXPECT_EQ(json["differ"], true);
}

// The lines after the header's: what the entries and their ends show.
std::string withoutHeaderLines(const std::string& out) {
    std::string rest;
    std::size_t at = 0;
    while (at < out.size()) {
        // One past the newline, so a line is copied with its ending; this relies on the output
        // ending in a newline.
        const std::size_t end = out.find('\n', at) + 1;
        // The 9 characters are "header" and the three spaces that pad it to the column where the
        // text starts.
        if (out.compare(at, 9, "header   ") != 0) {
            rest += out.substr(at, end - at);
        }
        at = end;
    }
    return rest;
}

TEST(DiffVerb, ComparesWhatUnpackWouldWrite) {
    using test::entryBytes;
    // The end marker is added by hand in this test, so that rows can put an entry behind it or cut
    // it short.
    const std::string end = test::le32(kEndMarker);
    const std::string twoNames = entryBytes("a", "1") + entryBytes("b", "2") + end;
    // Offsets in the expected lines count from the start of the image. An entry with a one-letter
    // name and one byte of data takes 11 bytes, and the first starts at 64, so the second starts
    // at 75 and what follows it at 86. Cutting the second to 10 bytes loses its last byte, yet its
    // length is still told as 1 byte. Cutting two bytes off the whole body leaves half of the
    // marker at 86. Two images that end badly in the same way still give 0.
    const struct {
        const char* what;
        std::string first;  // bodies
        std::string second;
        int status;
        std::string out;
    } cases[] = {
        {"the last entry of a name differs", entryBytes("a", "1") + entryBytes("a", "2") + end,
         entryBytes("a", "1") + entryBytes("a", "3") + end, 1,
         "changed  a  (1 byte -> 1 byte)\n"
         "stored   a: twice in image 1, twice in image 2; unpack keeps the last\n"
         "0 added, 0 removed, 1 changed, 0 the same\n"},
        {"only an earlier entry of a name differs",
         entryBytes("a", "1") + entryBytes("a", "2") + end,
         entryBytes("a", "9") + entryBytes("a", "2") + end, 0,
         "stored   a: twice in image 1, twice in image 2; unpack keeps the last\n"
         "0 added, 0 removed, 0 changed, 1 the same\n"},
        {"a name stored three times, then not at all",
         entryBytes("a", "1") + entryBytes("a", "1") + entryBytes("a", "1") + end,
         entryBytes("b", "1") + end, 1,
         "removed  a  (1 byte)\nadded    b  (1 byte)\n"
         "stored   a: 3 times in image 1, not in image 2; unpack keeps the last\n"
         "1 added, 1 removed, 0 changed, 0 the same\n"},
        {"one name up to a zero byte", entryBytes(std::string("a\0x", 3), "1") + end,
         entryBytes("a", "1") + end, 0, "0 added, 0 removed, 0 changed, 1 the same\n"},
        {"an entry after the end marker", twoNames,
         entryBytes("a", "1") + end + entryBytes("b", "2"), 1,
         "end      image 2: the end marker at offset 75 after 1 entry, and 1 entry after it\n"
         "0 added, 0 removed, 0 changed, 2 the same\n"},
        {"an image cut inside an entry's data", twoNames,
         entryBytes("a", "1") + entryBytes("b", "2").substr(0, 10), 1,
         "end      image 2: the image ends inside the entry at offset 75 after 1 entry\n"
         "changed  b  (1 byte -> 1 byte)\n"
         "0 added, 0 removed, 1 changed, 1 the same\n"},
        {"both cut alike", twoNames.substr(0, twoNames.size() - 2),
         twoNames.substr(0, twoNames.size() - 2), 0,
         "end      image 1: the image ends inside the entry at offset 86 after 2 entries\n"
         "end      image 2: the image ends inside the entry at offset 86 after 2 entries\n"
         "0 added, 0 removed, 0 changed, 2 the same\n"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(dir / "1.hxf", imageWithHeader(c.first));
        test::writeFile(dir / "2.hxf", imageWithHeader(c.second));
        const test::CliRun run = runCli({"diff", dir / "1.hxf", dir / "2.hxf"});
        EXPECT_EQ(run.status, c.status);
        // Rows such as the name with a zero byte differ in image size too. Those header lines are
        // left out here, and the status of 0 shows that they do not count as a difference.
        EXPECT_EQ(withoutHeaderLines(run.out), c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST(DiffVerb, JsonTellsRepeatedNamesAndEndings) {
    test::TempDir dir;
    const std::string end = test::le32(kEndMarker);
    test::writeFile(dir / "1.hxf",
                    imageWithHeader(test::entryBytes("a", "1") + test::entryBytes("a", "2") + end));
    // The a entry here equals the last a of the first image, so a is unchanged although it is
    // stored twice there and once here. The empty b stands behind the end marker and is still
    // compared, as an added entry.
    test::writeFile(dir / "2.hxf",
                    imageWithHeader(test::entryBytes("a", "2") + end + test::entryBytes("b", "")));
    const test::CliRun run = runCli({"diff", "--json", dir / "1.hxf", dir / "2.hxf"});
    EXPECT_EQ(run.status, 1);
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["repeated"],
              nlohmann::json::parse(R"([{"name": "a", "times1": 2, "times2": 1}])"));
    EXPECT_EQ(json["end1"]["kind"], "endMarker");
    EXPECT_EQ(json["end1"]["entriesAfterEndMarker"], 0);
    EXPECT_EQ(json["end2"]["kind"], "endMarker");
    // The first entry starts at 64 and takes 11 bytes, which puts the marker at 75.
    EXPECT_EQ(json["end2"]["offset"], 75);
    EXPECT_EQ(json["end2"]["entriesAfterEndMarker"], 1);
    EXPECT_EQ(json["added"], nlohmann::json::parse(R"([{"name": "b", "length": 0}])"));
    EXPECT_EQ(json["changed"], nlohmann::json::array());
    EXPECT_EQ(json["same"], 1);
    EXPECT_EQ(json["differ"], true);
}

}  // namespace
}  // namespace hxf

namespace hxf {
namespace {

TEST(DiffVerb, EntriesThatMeetAtOnePathInAnotherOrderDiffer) {
    test::TempDir dir;
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // In each row two different names lead to one file or path on disk, so the order of the
    // entries decides what unpacking leaves there. The expected line names the entry that comes
    // first in each image; a name whose bytes are the UTF-8 spelling is shown with its bytes
    // escaped.
    const struct {
        const char* what;
        Entries entries;
        std::string line;  // for the first image against the second, its entries reversed
    } cases[] = {
        {"case twins",
         {{"Boot.ani", "A"}, {"boot.ani", "B"}},
         "one path image 1 Boot.ani (1 byte), image 2 boot.ani (1 byte)"},
        {"a file and a folder of one name",
         {{"a", "X"}, {"a\\b", "Y"}},
         "one path image 1 a (1 byte), image 2 a/b (1 byte)"},
        {"a GBK name and its UTF-8 spelling",
         {{"\xD6\xD0.txt", "G"}, {"\xE4\xB8\xAD.txt", "U"}},
         "one path image 1 中.txt (1 byte), image 2 \\xe4\\xb8\\xad.txt (1 byte)"},
        {"a .. alias",
         {{"a\\..\\b", "X"}, {"b", "Y"}},
         "one path image 1 a/../b (1 byte), image 2 b (1 byte)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both images hold the same names and data; the order alone makes the status 1 here, while
        // for names that do not clash another order gives 0.
        const Entries reversed(c.entries.rbegin(), c.entries.rend());
        test::writeFile(dir / "1.hxf", imageWithHeader(imageBody(c.entries)));
        test::writeFile(dir / "2.hxf", imageWithHeader(imageBody(reversed)));
        const test::CliRun run = runCli({"diff", dir / "1.hxf", dir / "2.hxf"});
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find(c.line + ": unpack writes such entries to one file in turn\n"),
                  std::string::npos)
            << run.out;
        // The same entries in the same order unpack alike.
        test::writeFile(dir / "2.hxf", imageWithHeader(imageBody(c.entries)));
        EXPECT_EQ(runCli({"diff", dir / "1.hxf", dir / "2.hxf"}).status, 0);
        // An image that holds one of them only is another image.
        test::writeFile(dir / "2.hxf", imageWithHeader(imageBody({c.entries.back()})));
        EXPECT_EQ(runCli({"diff", dir / "1.hxf", dir / "2.hxf"}).status, 1);
    }
    // The clash can also show without a change of order: both images start with the same A, and
    // the pair reported is the later a, whose data differs.
    test::writeFile(dir / "1.hxf", imageWithHeader(imageBody({{"A", "1"}, {"a", "2"}})));
    test::writeFile(dir / "2.hxf", imageWithHeader(imageBody({{"A", "1"}, {"a", "3"}})));
    const test::CliRun json = runCli({"diff", "--json", dir / "1.hxf", dir / "2.hxf"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(
        nlohmann::json::parse(json.out)["oneFile"],
        nlohmann::json::parse(
            R"([{"image1": {"name": "a", "length": 1}, "image2": {"name": "a", "length": 1}}])"));
}

}  // namespace
}  // namespace hxf
