/*
 * Builds small firmware images in memory, damages or shapes one aspect at a time, and compares the
 * verdicts, counts and message texts that verification gives. Images go through a temporary
 * folder, since verification reads a file. The tests reach a check by its position in the checks
 * list, so the order of that list is part of what they pin, and a check added in the middle shifts
 * the indices here. A flag selects Linux or Windows name rules, which lets both be tested on one
 * machine. Expected offsets are worked out by hand from the entry layout.
 */
#include "ImageVerificationFixture.h"
#include "hxf/names/EntryName.h"
#include "hxf/names/ImageText.h"

namespace hxf {
namespace {

// A table test for isolation: each damaged image must fail the checks its fault concerns and leave
// the others as they were, because the whole row of results is compared and not just the failing
// column.
TEST(ImageVerification, EachCheckPassesAndFails) {
    std::string wrongMagic = kGood;
    // The magic starts with "WADF", so index 3 turns it into "WADX" and leaves the remaining bytes
    // as they were.
    wrongMagic[3] = 'X';
    std::string wrongTitle = kGood;
    wrongTitle[kTitleOffset + 26] = '1';
    // The checksum is read back from the sound image instead of being written here as a number.
    // Adding 1 then gives a value that surely differs, even if the unsigned addition wraps, and
    // the row keeps working when the sample body changes.
    const std::uint32_t goodChecksum =
        readLe32(reinterpret_cast<const std::uint8_t*>(kGood.data()) + kChecksumOffset);
    // The eleven columns follow verification.checks: magic, title, size, checksum, end marker,
    // bytes after it, escaping names, files that cannot be created, replaced or case-twin names,
    // animations, and data against names. A fault in the header does not stop the later checks:
    // with a size of 2 * 96 = 192 announced for a 100-byte file, only the third column fails and
    // the entries are still read. An image with an end marker but no entries fails the fifth
    // column.
    const struct {
        const char* what;
        std::string image;
        Results expected;
    } cases[] = {
        {"a sound image", kGood, {P, P, P, P, P, P, P, P, P, P, P}},
        {"a wrong magic", wrongMagic, {F, P, P, P, P, P, P, P, P, P, P}},
        {"a wrong title", wrongTitle, {P, F, P, P, P, P, P, P, P, P, P}},
        {"a wrong size",
         withNumberAt(kGood, kImageSizeOffset, 2 * 96),
         {P, P, F, P, P, P, P, P, P, P, P}},
        {"a wrong checksum",
         withNumberAt(kGood, kChecksumOffset, goodChecksum + 1),
         {P, P, P, F, P, P, P, P, P, P, P}},
        {"a trailing byte", image(kBody + "\x07"), {P, P, P, P, P, F, P, P, P, P, P}},
        {"an entry after the end marker",
         image(kBody + test::entryBytes("readme.txt", "x")),
         {P, P, P, P, P, F, P, P, P, P, P}},
        {"a byte cut off the end",
         kGood.substr(0, kGood.size() - 1),
         {P, P, F, P, F, N, P, P, P, P, P}},
        {"a truncated entry",
         image(test::entryBytes("a", "xyz") + test::le32(1) + "b " + test::le32(10) + "12"),
         {P, P, P, P, F, N, P, P, P, P, P}},
        {"a name length above the limit",
         image(test::le32(kNameLimit + 1) + std::string(kNameLimit + 1, 'n')),
         {P, P, P, P, F, N, P, P, P, P, P}},
        {"no entries", image(test::imageBody({})), {P, P, P, P, F, P, P, P, P, P, P}},
        {"an escaping name",
         files({{"a", "1"}, {"..\\b", "2"}}),
         {P, P, P, P, P, P, F, P, P, P, P}},
        {"a header and nothing else",
         kGood.substr(0, kHeaderSize),
         {P, P, F, F, F, N, P, P, P, P, P}},
        {"a file shorter than the header", kGood.substr(0, 30), {P, F, F, F, F, N, P, P, P, P, P}},
        // Names whose file unpacking cannot create in an empty out_hxf.
        {"a name ending in a backslash",
         files({{"sub\\", "x"}}),
         {P, P, P, P, P, P, P, F, P, P, P}},
        {"a name ending in a dot", files({{"sub\\.", "x"}}), {P, P, P, P, P, P, P, F, P, P, P}},
        {"a name ending in two dots", files({{"sub\\..", "x"}}), {P, P, P, P, P, P, P, F, P, P, P}},
        {"a file, then a folder of its name",
         files({{"a", "1"}, {"a\\b", "2"}}),
         {P, P, P, P, P, P, P, F, P, P, P}},
        {"a folder, then a file of its name",
         files({{"a\\b", "1"}, {"a", "2"}}),
         {P, P, P, P, P, P, P, F, P, P, P}},
        {"a part of 256 bytes",
         files({{std::string(256, 'x'), ""}}),
         {P, P, P, P, P, P, P, F, P, P, P}},
        {"a part of 255 bytes",
         files({{std::string(255, 'x'), ""}}),
         {P, P, P, P, P, P, P, P, P, P, P}},
        {"a slash into a folder no entry made",
         files({{"x/y", ""}}),
         {P, P, P, P, P, P, P, F, P, P, P}},
        {"a slash into a folder an entry made",
         files({{"x\\z", ""}, {"x/y", ""}}),
         {P, P, P, P, P, P, P, F, P, P, P}},
        {"a climb back into the tree",
         files({{"a\\..\\b", ""}}),
         {P, P, P, P, P, P, P, P, P, P, P}},
        // A later entry replaces the file of an earlier one: a warning only.
        {"a name stored twice", files({{"a", "1"}, {"a", "2"}}), {P, P, P, P, P, P, P, P, W, P, P}},
        {"the same file after a zero byte",
         files({{"setup.txt", "1"}, {std::string("setup.txt") + '\0' + "..\\evil.sh", "2"}}),
         {P, P, P, P, P, P, P, P, W, P, P}},
        // Two files here, one on a player's FAT file system: a warning too.
        {"names that differ only in case",
         files({{"Boot.txt", "1"}, {"boot.TXT", "2"}}),
         {P, P, P, P, P, P, P, P, W, P, P}},
        {"folders that differ only in case",
         files({{"Sys\\a", "1"}, {"sys\\A", "2"}}),
         {P, P, P, P, P, P, P, P, W, P, P}},
        {"the case of a name as unpacking resolves it",
         files({{"a\\..\\B", "1"}, {"b", "2"}}),
         {P, P, P, P, P, P, P, P, W, P, P}},
        {"folders in another case, files apart",
         files({{"Sys\\a", "1"}, {"sys\\b", "2"}}),
         {P, P, P, P, P, P, P, P, P, P, P}},
        // Decoded, these are two characters; folded as stored bytes they would be one.
        {"GBK characters whose second bytes are letters",
         files({{"\x81\x41", "1"}, {"\x81\x61", "2"}}),
         {P, P, P, P, P, P, P, P, P, P, P}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Verification verification = verifyBytes(dir, c.image);
        // Comparing the full list also catches a result too many or too few, so a new check needs
        // a new column in every row above.
        EXPECT_EQ(resultsOf(verification), c.expected);
        // The overall verdict is derived from the same row: a warning still passes, anything else
        // does not. The row for a name stored twice therefore expects passed() to be true,
        // although one of its columns is W.
        const bool passes =
            std::all_of(c.expected.begin(), c.expected.end(),
                        [](CheckResult result) { return result == P || result == W; });
        EXPECT_EQ(verification.passed(), passes);
    }
}

// The limit of 255 for one part of a path is counted in bytes of UTF-8 under the Linux rules and
// in UTF-16 units under the Windows rules, never in the GBK bytes the image stores. The same
// stored name can thus fail on one system and pass on the other.
TEST(ImageVerification, ANamePartIsMeasuredAsTheSystemThatUnpacksItMeasuresIt) {
    test::TempDir dir;
    std::string chinese;  // 120 characters: 240 bytes in GBK, 360 in UTF-8
    for (int i = 0; i < 120; ++i) {
        // One character of two GBK bytes that becomes three bytes in UTF-8 but a single UTF-16
        // unit. The stored 240 bytes are below the limit, so a check that measured them would
        // wrongly pass the Linux case.
        chinese += "\xD6\xD0";
    }
    // The first two rows share one name and differ only in the rules: 360 bytes is above 255, 120
    // units is not. The last two sit on both sides of the Windows limit.
    const struct {
        const char* what;
        std::string name;
        bool windows;
        const char* reason;  // nullptr: the file can be created
    } cases[] = {
        {"120 Chinese characters on Linux", chinese, false, "a name of 360 bytes"},
        {"120 Chinese characters on Windows", chinese, true, nullptr},
        {"256 letters on Windows", std::string(256, 'x'), true, "a name of 256 UTF-16 units"},
        {"255 letters on Windows", std::string(255, 'x'), true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(dir / "fw.hxf", test::imageWithHeader(test::imageBody({{c.name, "x"}})));
        // The last argument chooses the name rules, independent of the system the test runs on.
        const Verification verification =
            verifyImage(sys::File::openRead(dir / "fw.hxf"), {}, {}, c.windows);
        const ImageCheck& files = verification.checks[7];
        // Guards the index above: if the checks are reordered, the test stops here instead of
        // judging another check's result.
        ASSERT_EQ(files.name, "files");
        EXPECT_EQ(files.result, c.reason ? CheckResult::Failed : CheckResult::Passed);
        if (c.reason) {
            // Has to stop the test, since reading details[0] of an empty list is undefined
            // behaviour.
            ASSERT_FALSE(files.details.empty());
            // Only the reason is searched for, because the detail line also carries the offset and
            // the long name.
            EXPECT_NE(files.details[0].find(c.reason), std::string::npos) << files.details[0];
        }
    }
}

// Pins the wording of a report on an image with several faults at once: each check has to state
// its own expected and found values although the others fail too.
TEST(ImageVerification, ChecksShowTheExpectedAndTheFoundValues) {
    test::TempDir dir;
    std::string image = withNumberAt(kGood, kChecksumOffset, 0x12345678);
    // A control byte, to show that unprintable bytes of the magic are reported as an escape, here
    // \x01, and not written raw.
    image[0] = '\x01';
    // Two bytes behind the end marker serve two checks: the file grows to 102 bytes while the
    // header still says 100, and there is now something after the marker to describe.
    image += "zz";
    const Verification verification = verifyBytes(dir, image);
    // Stops before the indexing below could run past the end of a shorter list.
    ASSERT_EQ(verification.checks.size(), 11u);
    const auto& checks = verification.checks;
    EXPECT_EQ(checks[0].expected, "\"WADF0100200801291107\"");
    EXPECT_EQ(checks[0].found, "\"\\x01ADF0100200801291107\"");
    EXPECT_EQ(checks[2].expected, "100 (the header's image size)");
    EXPECT_EQ(checks[2].found, "102 (the file's length)");
    EXPECT_EQ(checks[3].found, "0x12345678");
    // The computed value itself is left open and only its shape is pinned: "0x" and eight hex
    // digits are 10 characters, a space follows, so the remark starts at position 11.
    EXPECT_EQ(checks[3].expected.find("(computed from the body)"), 11u);
    EXPECT_EQ(checks[4].found, "the end marker at offset 96 after 2 entries");
    // Two bytes are too few for the four-byte length that opens an entry. They count as one record
    // that is cut short, and as no file.
    EXPECT_EQ(checks[5].found,
              "2 bytes after the end marker, which unpacking reads as 1 record (0 files)");
    // The marker at 96 is four bytes long, so the first byte after it is at 100.
    EXPECT_EQ(checks[5].details,
              std::vector<std::string>{"offset 100: an entry the image ends inside"});
}

// One body holds a file used as a folder, a name that ends in a folder, a repeated name and an
// entry behind the end marker. Each finding must carry the offset and the shown name, with slashes
// for the stored backslashes, of the entry it is about.
TEST(ImageVerification, EveryFindingNamesItsEntry) {
    test::TempDir dir;
    // Offsets: "a" 64 to 73, "a\b" 74 to 86, "sub\" 87 to 100, "a" 101 to 110, the end
    // marker 111, then "readme.txt" at 115.
    const std::string body = test::entryBytes("a", "") + test::entryBytes("a\\b", "") +
                             test::entryBytes("sub\\", "") + test::entryBytes("a", "") +
                             test::le32(kEndMarker) + test::entryBytes("readme.txt", "x");
    const Verification verification = verifyBytes(dir, test::imageWithHeader(body));
    const auto& checks = verification.checks;
    ASSERT_EQ(checks.size(), 11u);
    // An entry takes 9 bytes besides its name and its data, so "readme.txt" with one byte of data
    // makes 9 + 10 + 1 = 20. It is a complete record, hence the one file.
    EXPECT_EQ(checks[5].found,
              "20 bytes after the end marker, which unpacking reads as 1 record (1 file)");
    // The offset follows from the sizes before it: four entries of 10, 12, 13 and 10 bytes from 64
    // on end at 109, and the four-byte marker brings the next record to 113.
    EXPECT_EQ(checks[5].details, std::vector<std::string>{"offset 113: readme.txt"});
    // The total of 5 includes the entry after the end marker, since unpacking would read it as
    // well.
    EXPECT_EQ(checks[7].found, "2 of 5 cannot be created");
    // The entry "a\b" at 64 + 10 = 74 needs a folder where the first entry already made a file.
    // The entry at 74 + 12 = 86 leaves no file name after its last separator.
    EXPECT_EQ(
        checks[7].details,
        (std::vector<std::string>{"offset 74: a/b: a is a file of an earlier entry, not a folder",
                                  "offset 86: sub/: the name ends in a folder, not a file"}));
    EXPECT_EQ(checks[8].result, CheckResult::Warned);
    EXPECT_EQ(checks[8].found, "1 file replaces the file of an earlier entry");
    // The line belongs to the later "a", at 86 + 13 = 99, because that entry does the replacing;
    // the first one gets no line.
    EXPECT_EQ(checks[8].details,
              std::vector<std::string>{"offset 99: a replaces the file of an earlier entry"});
}

// A long list of findings is cut: ten are written out and one closing line counts the rest, while
// the total in the found text still covers all of them.
TEST(ImageVerification, EscapingNamesAreListedUpToTenThenCounted) {
    std::vector<std::pair<std::string, std::string>> entries = {{"fine", ""}};
    for (int i = 0; i < 12; ++i) {
        // Twelve names that climb out, two more than are listed. Those for 0 to 9 have the same
        // length, which the offset calculation below relies on.
        entries.emplace_back("..\\up" + std::to_string(i), "");
    }
    test::TempDir dir;
    const Verification verification =
        verifyBytes(dir, test::imageWithHeader(test::imageBody(entries)));
    const ImageCheck& names = verification.checks.at(6);
    EXPECT_EQ(names.result, CheckResult::Failed);
    EXPECT_EQ(names.found, "12 of 13 outside");
    // Ten listed names plus the closing line.
    ASSERT_EQ(names.details.size(), 11u);
    EXPECT_EQ(names.details.front(), "offset 77: ../up0");  // "fine" takes 64 to 76
    // Each of the first ten escaping entries takes 9 + 6 = 15 bytes, so the tenth starts at 77 + 9
    // * 15 = 212.
    EXPECT_EQ(names.details[9], "offset " + std::to_string(77 + 9 * 15) + ": ../up9");
    EXPECT_EQ(names.details.back(), "and 2 more");
}

// Tells two kinds of finding apart: a name stored again with the same spelling replaces a file,
// while a name in another case only warns of what a FAT file system would do. The count and the
// details must keep them separate.
TEST(ImageVerification, NamesThatDifferOnlyInCaseAreNamedBoth) {
    test::TempDir dir;
    // Offsets: "Boot.ani" at 64, "a" at 82, "a" at 92, "boot.ANI" at 102, "A" at 120.
    // Under the Linux rules: each spelling is a file of its own.
    const Verification verification = verifyBytes(
        dir, files({{"Boot.ani", "1"}, {"a", ""}, {"a", ""}, {"boot.ANI", "2"}, {"A", ""}}), false);
    ASSERT_EQ(verification.checks.size(), 11u);
    const ImageCheck& duplicates = verification.checks[8];
    EXPECT_EQ(duplicates.result, CheckResult::Warned);
    EXPECT_EQ(duplicates.found,
              "1 file replaces the file of an earlier entry; 2 names differ from an earlier one "
              "only in case");
    // Details come in the order of the later entries, and a case twin is paired with the first
    // entry of the other spelling: "A" at 120 refers to the "a" at 82, not to its repetition at
    // 92.
    EXPECT_EQ(duplicates.details,
              (std::vector<std::string>{
                  "offset 92: a replaces the file of an earlier entry",
                  "offset 102: boot.ANI and offset 64: Boot.ani differ only in case: one file on "
                  "a FAT file system",
                  "offset 120: A and offset 82: a differ only in case: one file on a FAT file "
                  "system"}));
    // Neither kind of finding makes the image fail.
    EXPECT_TRUE(verification.passed());
}

// Windows folds more than ASCII: the fullwidth, Greek, Cyrillic and Roman letters of GBK
// too. Such twins are one file there and on a FAT file system, whichever rules unpack follows.
TEST(ImageVerification, NamesThatDifferOnlyInNonAsciiCaseAreWarnedOf) {
    // The names are written as readable text and encoded before they are stored. The pairs put the
    // case difference in a file name, in an extension as well, in a folder and in Roman numerals.
    const struct {
        std::string earlier;
        std::string later;
    } cases[] = {
        {"Ａ.txt", "ａ.txt"},
        {"ΩMEGA.bmp", "ωmega.BMP"},
        {"Ёлка/a", "ёлка/a"},
        {"ⅠⅤ.ani", "ⅰⅴ.ani"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const std::string earlier = encodeEntryName(c.earlier).value();
        const std::string later = encodeEntryName(c.later).value();
        // The earlier entry is at 64 and takes 10 bytes besides its name.
        const std::string warning = "offset " + std::to_string(74 + earlier.size()) + ": " +
                                    shownName(later) + " and offset 64: " + shownName(earlier) +
                                    " differ only in case: one file on a FAT file system";
        for (const bool windows : {false, true}) {
            SCOPED_TRACE(c.later + (windows ? " under the Windows rules" : ""));
            const Verification verification =
                verifyBytes(dir, files({{earlier, "1"}, {later, "2"}}), windows);
            ASSERT_EQ(verification.checks.size(), 11u);
            const ImageCheck& duplicates = verification.checks[8];
            EXPECT_EQ(duplicates.result, CheckResult::Warned);
            // The warning is counted in the list instead of comparing the list as a whole, because
            // under the Windows rules the later name also replaces the earlier file, which can add
            // a line of its own.
            EXPECT_EQ(std::count(duplicates.details.begin(), duplicates.details.end(), warning), 1)
                << testing::PrintToString(duplicates.details);
            EXPECT_TRUE(verification.passed());
        }
    }
}

// Under the Windows rules names that differ only in case are one file or folder, so unpack
// replaces the earlier file, or finds a file where the later name needs a folder.
TEST(ImageVerification, UnderWindowsRulesCaseMakesNoNewFile) {
    test::TempDir dir;
    // Offsets: "Boot.ani" at 64, "boot.ANI" at 82, "Dir" at 100, "dir\\x" at 112.
    test::writeFile(dir / "fw.hxf",
                    files({{"Boot.ani", "1"}, {"boot.ANI", "2"}, {"Dir", ""}, {"dir\\x", ""}}));
    // The same file on disk is verified twice, so a difference between the rounds can come only
    // from the flag.
    for (const bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "Windows rules" : "Linux rules");
        const Verification verification =
            verifyImage(sys::File::openRead(dir / "fw.hxf"), {}, {}, windows);
        ASSERT_EQ(verification.checks.size(), 11u);
        const std::vector<std::string>& created = verification.checks[7].details;
        const std::vector<std::string>& replaced = verification.checks[8].details;
        const std::string replaces = "offset 82: boot.ANI replaces the file of an earlier entry";
        const std::string noFolder =
            "offset 112: dir/x: dir is a file of an earlier entry, not a folder";
        // Both lines must be there exactly once under the Windows rules and be absent under the
        // Linux rules, where "Boot.ani" and "boot.ANI", or "Dir" and "dir", are separate names.
        EXPECT_EQ(std::count(replaced.begin(), replaced.end(), replaces), windows ? 1 : 0);
        EXPECT_EQ(std::count(created.begin(), created.end(), noFolder), windows ? 1 : 0)
            << testing::PrintToString(created);
    }
}

// Users carry images between Linux and Windows: a name a Windows machine cannot unpack is
// a warning here, and fails where file names follow the Windows rules, since unpack skips
// it there.
TEST(ImageVerification, NamesWindowsCannotTakeAreWarnedOfAndFailUnderItsRules) {
    // The details show the stored name in readable form: a backslash becomes a slash, and bytes
    // that cannot be shown become escapes. Each part of a path is examined, not just the last:
    // "dir \a" is refused for the space that ends its folder. An extension does not save a device
    // name, as "nul.txt" shows.
    const struct {
        std::string stored;
        std::string detail;  // the entry is at offset 64
    } cases[] = {
        {"nul.txt", "nul.txt (a device name)"},
        {"sys\\COM1.hxf", "sys/COM1.hxf (a device name)"},
        {"conout$", "conout$ (a device name)"},
        {"bell\x07", "bell\\x07 (holds a control byte)"},
        {"trail.", "trail. (ends in a dot)"},
        {"dir \\a", "dir /a (ends in a space)"},
        {"a:b", "a:b (holds ':')"},
        {"what?", "what? (holds '?')"},
        {"say\"hi\"", "say\"hi\" (holds '\"')"},
        {"\xFF\xFE", "\\xff\\xfe (not valid GBK)"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        for (const bool windows : {false, true}) {
            SCOPED_TRACE(c.stored + (windows ? " under the Windows rules" : ""));
            test::writeFile(dir / "fw.hxf", files({{c.stored, "1"}}));
            const Verification verification =
                verifyImage(sys::File::openRead(dir / "fw.hxf"), {}, {}, windows);
            ASSERT_EQ(verification.checks.size(), 11u);
            const ImageCheck& check = verification.checks[7];
            // The same finding has two weights: a failure where the Windows rules apply, a warning
            // elsewhere.
            EXPECT_EQ(check.result, windows ? CheckResult::Failed : CheckResult::Warned);
            // Only the end of the text is pinned here; what comes before the semicolon is left
            // open for both rules.
            EXPECT_TRUE(check.found.ends_with("; 1 cannot be unpacked on Windows")) << check.found;
            // Equality demands a single line with the same text under both rules, so a name is not
            // reported for two reasons.
            EXPECT_EQ(check.details, std::vector<std::string>{
                                         "offset 64: cannot be unpacked on Windows: " + c.detail});
            EXPECT_EQ(verification.passed(), !windows);
        }
    }
    // The counterpart to the table: ordinary names, one of them with a valid GBK character, must
    // pass under the strict rules. It would fail if every byte above ASCII were refused.
    test::writeFile(dir / "fw.hxf", files({{"boot.ani", "1"}, {"\xD6\xD0.txt", "2"}}));
    const Verification fine = verifyImage(sys::File::openRead(dir / "fw.hxf"), {}, {}, true);
    EXPECT_EQ(fine.checks[7].result, CheckResult::Passed);
    EXPECT_EQ(fine.checks[7].found, "all 2 can");
}

// An ANI1 animation whose header announces `announced` frames and that holds `frames`, with
// `width` in its header.
std::string animation(std::uint32_t announced, std::uint32_t frames,
                      std::uint32_t width = ani1::kFrameWidth) {
    // The announced count goes only into the header, so it can contradict the frames that follow.
    // The width parameter likewise changes the header alone; the frames keep the regular width.
    std::string bytes = std::string(ani1::kMagic) + test::le32(width) +
                        test::le32(ani1::kFrameHeight) + test::le32(ani1::kPixelDepth) +
                        test::le32(ani1::kHeaderWord16) + test::le32(announced) +
                        std::string(ani1::kTag);
    // A frame is four 32-bit numbers and then zero bytes up to the full record size, since the
    // contents of the pixels play no part in these tests.
    for (std::uint32_t i = 0; i < frames; ++i) {
        bytes += test::le32(ani1::kFrameWidth) + test::le32(ani1::kFrameHeight) + test::le32(0) +
                 test::le32(ani1::kFrameWord12) +
                 std::string(ani1::kFrameRecordSize - ani1::kFrameHeaderSize, '\0');
    }
    return bytes;
}

// A BMP of 2 × 2 pixels at 24 bits (54 header bytes, two rows of 8) whose header announces
// `fileSize` bytes.
std::string bmp(std::uint32_t fileSize = 70) {
    // The parts add up to the announced sizes: 14 bytes of file header, then 40 of picture header,
    // then 16 of pixels, 70 in all. A row of two pixels has 6 bytes and is padded to 8. The
    // explicit length 4 is needed because the literal holds zero bytes, at which a plain C string
    // would end.
    return "BM" + test::le32(fileSize) + test::le32(0) + test::le32(54) + test::le32(40) +
           test::le32(2) + test::le32(2) + std::string("\x01\x00\x18\x00", 4) +
           std::string(24, '\0') + std::string(16, '\x7f');
}

// Covers the last two checks together. The animation check goes by content, so it finds an
// animation under any name, and it also fails pictures named .ani; the other check warns when a
// .ani or .bmp name holds something else.
TEST(ImageVerification, DataAreWhatTheirSignatureAndTheirNameSay) {
    // The eight signature bytes are enough to be taken for a PNG; the 20 that follow are filler
    // and only affect the offsets.
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(20, 'p');
    // Two borders are worth knowing. A BMP may lack the last row's padding, so 54 + 8 + 6 = 68
    // bytes pass and 67 do not. A damaged magic is recognised only when at least one whole frame
    // follows it: "ANJ1" with 40 more bytes counts as other data, a warning instead of a failure.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        CheckResult animations;
        std::string animationsFound;
        CheckResult named;
        std::string namedFound;
        std::vector<std::string> details;  // of both checks
    } cases[] = {
        {"nothing to look at", {{"a.txt", "xyz"}}, P, "none", P, "none", {}},
        {"a whole animation and a whole BMP",
         {{"res\\boot.ani", animation(2, 2)}, {"LOGO.BMP", bmp()}},
         P,
         "all 1 whole",
         P,
         "all 2 as named",
         {}},
        {"an animation short of a frame",
         {{"res\\boot.ani", animation(3, 2)}},
         F,
         "1 of 1 not whole",
         P,
         "all 1 as named",
         {"offset 64: res/boot.ani: 2 whole frames of 3"}},
        {"an animation under another name, with a wrong width",
         {{"data.bin", animation(1, 1, 128)}},
         F,
         "1 of 1 not whole",
         P,
         "none",
         {"offset 64: data.bin: width 128, not 320"}},
        {"pictures named .ani",
         {{"a.ani", png}, {"b.ani", "\xff\xd8\xff\xe0"}, {"c.ani", "GIF89a"}, {"d.ani", bmp()}},
         F,
         "4 pictures named .ani",
         P,
         "none",
         {"offset 64: a.ani: a PNG picture", "offset 106: b.ani: a JPEG picture",
          "offset 124: c.ani: a GIF picture", "offset 144: d.ani: a BMP picture"}},
        {"other data under .ani and .bmp",
         {{"a.ani", "hello"}, {"b.ani", ""}, {"c.bmp", png}, {"d.bmp", bmp(67).substr(0, 67)}},
         P,
         "none",
         W,
         "4 of 4 hold other data",
         {"offset 64: a.ani: other data", "offset 83: b.ani: no data",
          "offset 97: c.bmp: a PNG picture",
          "offset 139: d.bmp: a BMP picture that is not whole: its pixels (2 rows of 8 bytes "
          "from byte 54) do not fit in its 67 bytes"}},
        // The file size field is not looked at; the last row's padding may be missing.
        {"whole BMPs",
         {{"a.bmp", bmp(0)}, {"b.bmp", bmp(99)}, {"c.bmp", bmp().substr(0, 68)}},
         P,
         "none",
         P,
         "all 3 as named",
         {}},
        {"animations whose magic is damaged",
         {{"a.ani", "ANJ1" + animation(2, 2).substr(4)},
          {"b.ani", "ani1" + animation(1, 1).substr(4)},
          {"c.ani", "ANJ1" + animation(1, 1).substr(4, 40)}},
         F,
         "2 of 2 not whole",
         W,
         "1 of 1 hold other data",
         {"offset 64: a.ani: damaged magic \"ANJ1\", not \"ANI1\", before 2 whole ANI1 frames",
          "offset 307342: b.ani: damaged magic \"ani1\", not \"ANI1\", before 1 whole ANI1 "
          "frame",
          "offset 461004: c.ani: other data"}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Verification verification = verifyBytes(dir, files(c.entries));
        ASSERT_EQ(verification.checks.size(), 11u);
        const ImageCheck& animations = verification.checks[9];
        const ImageCheck& named = verification.checks[10];
        EXPECT_EQ(animations.result, c.animations);
        EXPECT_EQ(animations.found, c.animationsFound);
        EXPECT_EQ(named.result, c.named);
        EXPECT_EQ(named.found, c.namedFound);
        // The lines of both checks are joined with the animations first, so the table has to list
        // them in that order and not by offset.
        std::vector<std::string> details = animations.details;
        details.insert(details.end(), named.details.begin(), named.details.end());
        EXPECT_EQ(details, c.details);
        // In this table the check of names against data at most warns, so the animation result
        // alone decides whether the image passes.
        EXPECT_EQ(verification.passed(), c.animations == P);
    }
}

// The frames are counted in what the image holds: an animation the image ends inside.
TEST(ImageVerification, AnAnimationCutByTheImageEndCountsItsWholeFrames) {
    test::TempDir dir;
    const std::string image = files({{"boot.ani", animation(2, 2)}});
    // Cuts off the four-byte end marker and half of the last frame record. A record has 153,616
    // bytes, so one whole frame and 76,808 bytes of the second remain. The cut also upsets the
    // checks of size and end marker, which is why only the animation details are compared.
    const Verification verification =
        verifyBytes(dir, image.substr(0, image.size() - 4 - ani1::kFrameRecordSize / 2));
    EXPECT_EQ(verification.checks.at(9).details,
              std::vector<std::string>{"offset 64: boot.ani: 1 whole frame of 2, then 76,808 "
                                       "bytes of a frame cut short"});
}

}  // namespace
}  // namespace hxf
