/*
 * Checks verifyImage directly, below the command line: each test builds an image, writes it to a
 * temporary folder and looks at the seven checks that come back in a fixed order. Most of the
 * damage is done to kGood, a valid image of 100 bytes with two entries, so that a case can break
 * one property and leave the others intact. The name check also looks at out_hxf on disk, so its
 * tests prepare that folder before verifying.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "HxfLayout.h"
#include "ImageVerification.h"
#include "TestSupport.h"

namespace hxf {
namespace {

// One-letter names keep each row of expected results readable as a line of seven columns, in the
// order of kCheckNames.
constexpr auto P = CheckResult::Passed;
constexpr auto F = CheckResult::Failed;
constexpr auto N = CheckResult::NotRun;
using Results = std::array<CheckResult, 7>;

const char* const kCheckNames[] = {"header magic", "header title", "image size", "image checksum",
                                   "entries",      "end of image", "entry names"};

// Passes the path of out_hxf even if nothing exists there, so the name check takes the disk into
// account.
Verification verifyBytes(const test::TempDir& dir, const std::string& bytes) {
    test::writeFile(dir / "fw.hxf", bytes);
    return verifyImage(File::openRead(dir / "fw.hxf"), {}, dir / "out_hxf");
}

// Uses EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns
// a value. The loop is bounded by both sizes so that a wrong number of checks fails the test
// without reading out of range.
Results resultsOf(const Verification& verification) {
    Results results{};
    EXPECT_EQ(verification.checks.size(), results.size());
    for (std::size_t i = 0; i < verification.checks.size() && i < results.size(); ++i) {
        EXPECT_EQ(verification.checks[i].name, kCheckNames[i]);
        results[i] = verification.checks[i].result;
    }
    return results;
}

std::string withNumberAt(std::string image, std::size_t offset, std::uint32_t value) {
    image.replace(offset, 4, test::le32(value));
    return image;
}

// The entries take 13 and 19 bytes, so the end marker is at 64 + 32 = 96 and kGood is 100 bytes
// long. kGood must stay below kBody, since it is initialised from it.
const std::string kBody = test::imageBody({{"a", "xyz"}, {"sub\\b", "hello"}});
const std::string kGood = test::imageWithHeader(kBody);

TEST(ImageVerification, EachCheckPassesAndFails) {
    std::string wrongMagic = kGood;
    wrongMagic[3] = 'X';
    std::string wrongTitle = kGood;
    // Index 26 is the last character of the 27-character title, so V1.0 becomes V1.1. The checksum
    // covers the body, so it still passes.
    wrongTitle[kTitleOffset + 26] = '1';
    const std::uint32_t goodChecksum =
        readLe32(reinterpret_cast<const std::uint8_t*>(kGood.data()) + kChecksumOffset);
    // Images passed to imageWithHeader get a size and checksum that match their damaged body, so
    // just the structural checks fail. With the last byte cut off, the checksum still passes
    // because the lost byte is a zero of the end marker. Whenever no end marker is reached, the
    // end-of-image check is NotRun. The name check passes when no entry was read, as there is no
    // name to object to.
    const struct {
        const char* what;
        std::string image;
        Results expected;
    } cases[] = {
        {"a sound image", kGood, {P, P, P, P, P, P, P}},
        {"a wrong magic", wrongMagic, {F, P, P, P, P, P, P}},
        {"a wrong title", wrongTitle, {P, F, P, P, P, P, P}},
        {"a wrong size", withNumberAt(kGood, kImageSizeOffset, 2 * 96), {P, P, F, P, P, P, P}},
        {"a wrong checksum",
         withNumberAt(kGood, kChecksumOffset, goodChecksum + 1),
         {P, P, P, F, P, P, P}},
        {"a trailing byte", test::imageWithHeader(kBody + "\x07"), {P, P, P, P, P, F, P}},
        {"a byte cut off the end", kGood.substr(0, kGood.size() - 1), {P, P, F, P, F, N, P}},
        {"a truncated entry",
         test::imageWithHeader(test::entryBytes("a", "xyz") + test::le32(1) + "b " +
                               test::le32(10) + "12"),
         {P, P, P, P, F, N, P}},
        {"a name length above the limit",
         test::imageWithHeader(test::le32(kNameLimit + 1) + std::string(kNameLimit + 1, 'n')),
         {P, P, P, P, F, N, P}},
        {"an escaping name",
         test::imageWithHeader(test::imageBody({{"a", "1"}, {"..\\b", "2"}})),
         {P, P, P, P, P, P, F}},
        {"a header and nothing else", kGood.substr(0, kHeaderSize), {P, P, F, F, F, N, P}},
        {"a file shorter than the header", kGood.substr(0, 30), {P, F, F, F, F, N, P}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Verification verification = verifyBytes(dir, c.image);
        EXPECT_EQ(resultsOf(verification), c.expected);
        // passed() has to agree with the table: true for the row where all seven checks passed,
        // false for the rest.
        EXPECT_EQ(verification.passed(), (c.expected == Results{P, P, P, P, P, P, P}));
    }
}

TEST(ImageVerification, ChecksShowTheExpectedAndTheFoundValues) {
    test::TempDir dir;
    std::string image = withNumberAt(kGood, kChecksumOffset, 0x12345678);
    image[0] = '\x01';
    // Added after the header was built, so the header still says 100 while the file has 102 bytes.
    image += "zz";
    const Verification verification = verifyBytes(dir, image);
    ASSERT_EQ(verification.checks.size(), 7u);
    const auto& checks = verification.checks;
    EXPECT_EQ(checks[0].expected, "\"WADF0100200801291107\"");
    EXPECT_EQ(checks[0].found, "\"\\x01ADF0100200801291107\"");
    EXPECT_EQ(checks[2].expected, "102 (the file's length)");
    EXPECT_EQ(checks[2].found, "100");
    EXPECT_EQ(checks[3].found, "0x12345678");
    // The checksum is printed as 0x and eight digits, which with the space makes 11 characters
    // before the bracket. The value itself is left open.
    EXPECT_EQ(checks[3].expected.find("(computed from the body)"), 11u);
    EXPECT_EQ(checks[4].found, "the end marker at offset 96 after 2 entries");
    EXPECT_EQ(checks[5].found, "2 bytes after the end marker");
}

// Of the 13 entries, 12 lead outside. Ten of them get a detail line and the eleventh line counts
// the other 2.
TEST(ImageVerification, EscapingNamesAreListedUpToTenThenCounted) {
    std::vector<std::pair<std::string, std::string>> entries = {{"fine", ""}};
    for (int i = 0; i < 12; ++i) {
        entries.emplace_back("..\\up" + std::to_string(i), "");
    }
    test::TempDir dir;
    const Verification verification =
        verifyBytes(dir, test::imageWithHeader(test::imageBody(entries)));
    const ImageCheck& names = verification.checks.at(6);
    EXPECT_EQ(names.result, CheckResult::Failed);
    EXPECT_EQ(names.found, "12 of 13 outside");
    ASSERT_EQ(names.details.size(), 11u);
    EXPECT_EQ(names.details.front(), "offset 77: ../up0");  // "fine" takes 64 to 76
    // Each entry from up0 to up9 takes 4 + 6 + 1 + 4 = 15 bytes with no data, so up9 starts at 77
    // + 135 = 212.
    EXPECT_EQ(names.details[9], "offset " + std::to_string(77 + 9 * 15) + ": ../up9");
    EXPECT_EQ(names.details.back(), "and 2 more");
}

TEST(ImageVerification, TheNameCheckLooksAtTheDiskAsUnpackingWould) {
    namespace fs = std::filesystem;
    const std::string image =
        test::imageWithHeader(test::imageBody({{"a", "1"}, {"sub\\deep\\b", "2"}}));
    // A link matters when it stands where a folder on the entry's way should be; a link at the
    // entry's own name passes. If out_hxf itself is a link or a file, one finding covers the whole
    // image and no entry is listed. The second entry starts at 64 + 11 = 75.
    const struct {
        std::string what;
        std::function<void(const fs::path& out)> prepare;
        CheckResult result;
        std::string found;
        std::vector<std::string> details;
    } cases[] = {
        {"no out_hxf yet", [](const fs::path&) {}, CheckResult::Passed, "all 2 inside", {}},
        {"a link at an entry's own name",
         [](const fs::path& out) {
             fs::create_directories(out);
             fs::create_symlink("/etc/passwd", out / "a");
         },
         CheckResult::Passed,
         "all 2 inside",
         {}},
        {"a link on an entry's way",
         [](const fs::path& out) {
             fs::create_directories(out);
             fs::create_directory_symlink("/tmp", out / "sub");
         },
         CheckResult::Failed,
         "0 of 2 outside, 1 past a link on disk",
         {"offset 75: sub/deep/b: passes the link sub -> /tmp"}},
        {"out_hxf is a link",
         [](const fs::path& out) { fs::create_directory_symlink("/tmp", out); },
         CheckResult::Failed,
         "out_hxf is a link to /tmp: unpacking would write nothing",
         {}},
        {"out_hxf is a file",
         [](const fs::path& out) { test::writeFile(out, "x"); },
         CheckResult::Failed,
         "out_hxf is not a folder: unpacking would write nothing",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, as prepare leaves a link, a file or a folder at out_hxf that
        // would disturb the next one.
        test::TempDir dir;
        c.prepare(dir.path() / "out_hxf");
        const ImageCheck names = verifyBytes(dir, image).checks.at(6);
        EXPECT_EQ(names.result, c.result);
        EXPECT_EQ(names.found, c.found);
        EXPECT_EQ(names.details, c.details);
    }
    // Without out_hxf to look at, it says so.
    test::TempDir dir;
    test::writeFile(dir / "fw.hxf", image);
    // Called without the output folder, the check can judge names alone, and the detail line tells
    // the reader that the disk was not looked at.
    const ImageCheck namesOnly = verifyImage(File::openRead(dir / "fw.hxf")).checks.at(6);
    EXPECT_EQ(namesOnly.result, CheckResult::Passed);
    EXPECT_EQ(namesOnly.details, std::vector<std::string>{"checked the names only"});
}

}  // namespace
}  // namespace hxf
