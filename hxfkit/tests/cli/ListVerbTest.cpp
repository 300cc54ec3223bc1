/*
 * Runs the list verb on images written to a temporary file and compares its plain lines, its JSON
 * and its exit status. Tests that need an image call write(), which replaces the one file at the
 * fixture's path, and then pass that path to runCli. The expected offsets count from the start of
 * the file: a header of 64 bytes, then for each entry a four-byte name length, the name, one more
 * byte, a four-byte data length and the data. An end marker takes four bytes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliRun.h"
#include "SystemReasons.h"
#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"

namespace hxf {
namespace {

using test::runCli;

// A hex escape takes in as many hex digits as follow it, so a letter from a to f right after one
// of these bytes would change the name. The backslash and the dot end the escapes here.
const std::string kGbkName = "\xD6\xD0\xCE\xC4\\\xB2\xE2\xCA\xD4.bin";  // 中文\测试.bin
// With no text form to show, the plain listing writes these bytes as \xff\xfe and the JSON gives
// nameHex instead of name.
const std::string kOtherName = "\xFF\xFE\\x";                           // not GBK

class ListVerbTest : public ::testing::Test {
protected:
    std::string write(const std::string& bytes) {
        test::writeFile(m_image, bytes);
        return m_image;
    }

    test::TempDir m_dir;
    // Must stay below m_dir: members are initialized in the order of declaration, and this path is
    // built from the folder.
    std::string m_image = m_dir / "fw.hxf";
};

TEST_F(ListVerbTest, OneLinePerEntryThenTheSummary) {
    write(test::imageWithHeader(
        test::imageBody({{"a", "xyz"}, {kGbkName, "hello"}, {kOtherName, ""}})));
    const test::CliRun run = runCli({"list", m_image});
    EXPECT_EQ(run.status, kExitOk);
    // The end marker gets a row but is not counted as an entry: 3 + 5 + 0 gives the 8 bytes.
    // Stored backslashes are shown as slashes.
    EXPECT_EQ(run.out,
              "         3  a\n"
              "         5  中文/测试.bin\n"
              "         0  \\xff\\xfe/x\n"
              "         -  (end marker)\n"
              "3 entries, 8 bytes\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(ListVerbTest, JsonCarriesTheHeaderAndEachEntry) {
    write(test::imageWithHeader(
        test::imageBody({{"a", "xyz"}, {kGbkName, "hello"}, {kOtherName, ""}})));
    const test::CliRun run = runCli({"list", "--json", m_image});
    EXPECT_EQ(run.status, kExitOk);
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["image"], m_image);
    EXPECT_EQ(json["fileLength"], 121);
    EXPECT_EQ(json["header"]["magic"], kHeaderMagic);
    EXPECT_EQ(json["header"]["title"], kHeaderTitle);
    EXPECT_EQ(json["header"]["imageSize"], 121);
    const std::string image = test::readFile(m_image);
    // Read back from the file, so the test holds no fixed checksum that a change to the sample
    // entries would break.
    EXPECT_EQ(json["header"]["checksum"],
              readLe32(reinterpret_cast<const std::uint8_t*>(image.data()) + kChecksumOffset));
    // Each offset is the one before plus 9 bytes of lengths and separator, the name and the data:
    // 64 + 9 + 1 + 3 = 77, then 77 + 9 + 13 + 5 = 104, then 104 + 9 + 4 + 0 = 117. The end
    // marker's four bytes bring the file to 121. Unlike the plain lines, the JSON name keeps its
    // backslash.
    const auto expectedEntries = nlohmann::json::parse(R"([
        {"kind": "file", "offset": 64, "name": "a", "length": 3},
        {"kind": "file", "offset": 77, "name": "中文\\测试.bin", "length": 5},
        {"kind": "file", "offset": 104, "nameHex": "fffe5c78", "length": 0},
        {"kind": "endMarker", "offset": 117}
    ])");
    EXPECT_EQ(json["entries"], expectedEntries);
    EXPECT_EQ(json["entryCount"], 3);
    EXPECT_EQ(json["dataBytes"], 8);
    EXPECT_EQ(json["end"], nlohmann::json::parse(R"({"kind": "endMarker", "offset": 117})"));
    EXPECT_EQ(json["trailingBytes"], 0);
}

TEST_F(ListVerbTest, JsonShowsHeaderTextsThatAreNotTextAsHex) {
    std::string bytes = test::imageWithHeader(test::imageBody({}));
    // One byte that cannot begin a text turns the whole field to hex, while the title beside it
    // stays text.
    bytes[0] = '\xFF';
    write(bytes);
    auto json = nlohmann::json::parse(runCli({"list", "--json", m_image}).out);
    EXPECT_FALSE(json["header"].contains("magic"));
    // Twenty bytes: the one replaced above and the nineteen left as they were.
    EXPECT_EQ(json["header"]["magicHex"],
              "ff" + std::string("41444630313030323030383031323931313037"));
    EXPECT_EQ(json["header"]["title"], kHeaderTitle);

    // Forty bytes end inside the 64-byte header, so the JSON gives null for it rather than the
    // fields that would still fit.
    write(bytes.substr(0, 40));
    json = nlohmann::json::parse(runCli({"list", "--json", m_image}).out);
    EXPECT_TRUE(json["header"].is_null());
    EXPECT_EQ(json["end"]["kind"], "missingEndMarker");
}

TEST_F(ListVerbTest, AnImageWhoseEntriesDoNotReachTheEndMarker) {
    // The second entry is put together by hand because its lengths must disagree with its data: it
    // announces 10 bytes and holds 2. It starts at 64 + 13 = 77, the offset named in the error.
    write(test::imageWithHeader(test::entryBytes("a", "xyz") + test::le32(1) + "b " +
                                test::le32(10) + "12"));
    test::CliRun run = runCli({"list", m_image});
    EXPECT_EQ(run.status, kExitFailed);
    // The cut entry is shown with its announced length but stays out of the totals, which cover
    // the first entry alone.
    EXPECT_EQ(run.out,
              "         3  a\n"
              "        10  b  (incomplete: the image ends inside it)\n"
              "1 entry, 3 bytes\n");
    EXPECT_EQ(run.err, "hxfkit: " + m_image + ": the image ends inside the entry at offset 77 " +
                           "after 1 entry\n");

    run = runCli({"list", "--json", m_image});
    EXPECT_EQ(run.status, kExitFailed);
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["entries"][1]["complete"], false);
    EXPECT_EQ(json["end"], nlohmann::json::parse(R"({"kind": "truncated", "offset": 77})"));

    // A single byte is too short for a four-byte name length. It lies after the end marker, so it
    // is shown without making the run fail, unlike the cut entry above.
    write(test::imageWithHeader(test::imageBody({{"a", "xyz"}}) + "\x01"));
    run = runCli({"list", m_image});
    EXPECT_EQ(run.status, kExitOk);  // listing is complete; verify judges the rest
    EXPECT_EQ(run.out,
              "         3  a\n"
              "         -  (end marker)\n"
              "         -  (the image ends inside an entry's name or lengths)  (after the end "
              "marker)\n"
              "1 entry, 3 bytes, 1 byte after the end marker\n");
}

// Unpacking reads on after an end marker and writes what follows it; the listing shows
// all of it, and each name as the file it becomes.
TEST_F(ListVerbTest, EveryEntryUnpackingProcesses) {
    // The zero byte is added as a char because a plain literal would end at it when turned into a
    // string. The name is 9 + 1 + 13 = 23 bytes long, and the listing shows the 9 before the zero.
    const std::string cut = std::string("setup.txt") + '\0' + "../../evil.sh";
    write(test::imageWithHeader(test::entryBytes(cut, "ab") + test::le32(kEndMarker) +
                                test::le32(kNameLimit + 1) + test::entryBytes("readme.txt", "x") +
                                test::le32(kEndMarker)));
    test::CliRun run = runCli({"list", m_image});
    EXPECT_EQ(run.status, kExitOk);
    // The 28 bytes after the first end marker are the bad length (4), the readme.txt entry (20)
    // and the second marker (4).
    EXPECT_EQ(run.out,
              "         2  setup.txt\n"
              "         -  (end marker)\n"
              "         -  (a name length of 401, above the limit)  (after the end marker)\n"
              "         1  readme.txt  (after the end marker)\n"
              "         -  (end marker)  (after the end marker)\n"
              "2 entries, 3 bytes, 28 bytes after the end marker (1 of the entries)\n");

    run = runCli({"list", "--json", m_image});
    EXPECT_EQ(run.status, kExitOk);
    const auto json = nlohmann::json::parse(run.out);
    // storedHex carries the full stored name where the shown one is cut short. A bad name length
    // takes up just its own four bytes, so reading goes on at 102 + 4 = 106.
    const auto expectedEntries = nlohmann::json::parse(R"([
        {"kind": "file", "offset": 64, "name": "setup.txt",
         "storedHex": "73657475702e747874002e2e2f2e2e2f6576696c2e7368", "length": 2},
        {"kind": "endMarker", "offset": 98},
        {"kind": "badNameLength", "offset": 102, "nameLength": 401, "afterEndMarker": true},
        {"kind": "file", "offset": 106, "name": "readme.txt", "length": 1, "afterEndMarker": true},
        {"kind": "endMarker", "offset": 126, "afterEndMarker": true}
    ])");
    EXPECT_EQ(json["entries"], expectedEntries);
    // The end is the first marker, at 98, even though another follows at 126.
    EXPECT_EQ(json["end"], nlohmann::json::parse(R"({"kind": "endMarker", "offset": 98})"));
    EXPECT_EQ(json["trailingBytes"], 28);
}

TEST_F(ListVerbTest, RefusedNamesSayWhy) {
    write(test::imageWithHeader(test::imageBody({{"..\\up.txt", "1"}, {".kept\\a.txt", "2"}})));
    const test::CliRun run = runCli({"list", m_image});
    // Refused entries still count towards the totals.
    EXPECT_EQ(run.out,
              "         1  ../up.txt  (refused: it would leave out_hxf)\n"
              "         1  .kept/a.txt  (refused: it would lie in out_hxf/.kept, where edits are "
              "kept)\n"
              "         -  (end marker)\n"
              "2 entries, 2 bytes\n");
}

TEST_F(ListVerbTest, JsonNamesKeepQuotesBackslashesAndControlBytes) {
    // The backslash before tab is a real one followed by three letters, while the \t before here
    // is a tab character. The name is compared after parsing, so the way the JSON escapes it is
    // left open.
    const std::string name = "say \"hi\"\\tab\there\x01";
    write(test::imageWithHeader(test::imageBody({{name, ""}})));
    const test::CliRun run = runCli({"list", "--json", m_image});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(nlohmann::json::parse(run.out)["entries"][0]["name"], name);
}

TEST_F(ListVerbTest, ErrorsNameTheFileAndTheReason) {
    const std::string missing = m_dir / "missing.hxf";
    test::CliRun run = runCli({"list", missing});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "hxfkit: cannot open " + missing + ": " + test::missingFileReason() + "\n");

    // A folder gets past opening and fails at the first read, hence the other wording.
    run = runCli({"list", m_dir.path().string()});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.err, "hxfkit: cannot read " + m_dir.path().string() + ": Is a directory\n");
}

TEST_F(ListVerbTest, UsageAndHelp) {
    EXPECT_EQ(runCli({"list"}).status, kExitUsage);
    EXPECT_EQ(runCli({"list", "--yaml", m_image}).status, kExitUsage);
    const test::CliRun help = runCli({"list", "--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_NE(help.out.find("Examples: hxfkit list firmware/update.hxf"), std::string::npos);
    EXPECT_NE(help.out.find("Exit status: 0"), std::string::npos);
}

}  // namespace
}  // namespace hxf
