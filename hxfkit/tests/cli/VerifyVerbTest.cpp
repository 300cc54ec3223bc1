/*
 * Runs the verify verb on images built byte by byte and checks its report, its summary line and
 * its exit status. The report has one line for each of 11 checks, marked ok, warning, FAILED or
 * not run, with indented detail lines that give offsets in the image. A failed check makes the
 * exit status kExitFailed, while a warning leaves it at kExitOk. Expected offsets follow from the
 * layout: a 64-byte header, then entries of name length (4), name, space (1), data length (4) and
 * data, then a 4-byte end marker.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRun.h"
#include "SystemReasons.h"
#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"

namespace hxf {
namespace {

using test::runCli;

// The entry takes 4 + 1 + 1 + 4 + 3 = 13 bytes, which puts the end marker at 64 + 13 = 77 and the
// end of the file at 81. The whole report is compared, so a change in wording, column width or
// order of the checks shows up here.
TEST(VerifyVerb, ASoundImagePassesEveryCheck) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, test::imageWithHeader(test::imageBody({{"a", "xyz"}})));
    const test::CliRun run = runCli({"verify", image});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.out,
              image +
                  " (81 bytes)\n"
                  "ok       header magic    expected \"WADF0100200801291107\", found "
                  "\"WADF0100200801291107\"\n"
                  "ok       header title    expected \"Chinachip PMP firmware V1.0\", found "
                  "\"Chinachip PMP firmware V1.0\"\n"
                  "ok       image size      expected 81 (the header's image size), found 81 (the "
                  "file's length)\n"
                  "ok       image checksum  expected 0x797B20DC (computed from the body), found "
                  "0x797B20DC\n"
                  "ok       entries         expected entries up to the end marker, "
                  "found the end marker at offset 77 after 1 entry\n"
                  "ok       end of image    expected nothing after the end marker, found 0 bytes "
                  "after the end marker\n"
                  "ok       entry names     expected every name inside out_hxf, found all 1 "
                  "inside\n"
                  "ok       files           expected every file can be created, found all 1 can\n"
                  "ok       duplicates      expected every file written once, found none\n"
                  "ok       animations      expected every ANI1 animation whole, no picture "
                  "named .ani, found none\n"
                  "ok       named data      expected an ANI1 animation under .ani, a whole BMP "
                  "under .bmp, found none\n"
                  "all 11 checks passed\n");
    // Standard error is no terminal here: no progress bar, nothing at all.
    EXPECT_EQ(run.err, "");
}

// The body is just the end marker, at offset 64. Such an image is well formed, yet the entries
// check fails because there is nothing to unpack.
TEST(VerifyVerb, AnImageWithNoEntriesFails) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, test::imageWithHeader(test::imageBody({})));
    const test::CliRun run = runCli({"verify", image});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_NE(run.out.find("FAILED   entries         expected entries up to the end marker, "
                           "found none: the end marker at offset 64 after 0 entries\n"),
              std::string::npos)
        << run.out;
}

TEST(VerifyVerb, FailedChecksShowWhatWasFound) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    // The extra byte is added before the header is built, so the size in the header counts it and
    // the image size check still passes. The entry takes 4 + 7 + 1 + 4 + 1 = 17 bytes, so the end
    // marker is at 81 and the extra byte at 85, in a file of 86 bytes.
    std::string bytes = test::imageWithHeader(test::imageBody({{"..\\evil", "x"}}) + "\x01");
    // Has to come after imageWithHeader, which fills in the matching checksum.
    bytes.replace(kChecksumOffset, 4, test::le32(0));
    test::writeFile(image, bytes);
    const test::CliRun run = runCli({"verify", image});
    EXPECT_EQ(run.status, kExitFailed);
    for (const std::string line : {
             "ok       image size      expected 86 (the header's image size), found 86 (the "
             "file's length)\n",
             "FAILED   image checksum  expected 0x85C89824 (computed from the body), found "
             "0x00000000\n",
             "FAILED   end of image    expected nothing after the end marker, found 1 byte after "
             "the end marker, which unpacking reads as 1 record (0 files)\n"
             "                         offset 85: an entry the image ends inside\n",
             "FAILED   entry names     expected every name inside out_hxf, found 1 of 1 outside\n"
             "                         offset 64: ../evil\n",
         }) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }
    // Takes the last line: the search starts at the character before the final newline, finds the
    // newline that ends the line above, and the text after it is the summary. The three failures
    // are the checksum, the end of the image and the entry names.
    EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1),
              "3 of 11 checks failed\n");
    EXPECT_EQ(run.err, "");
}

TEST(VerifyVerb, ChecksThatCannotRunAreSaid) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    // The body is a lone name length of 401, one above the limit, so reading stops at offset 64
    // before any entry. The end-of-image check needs an end marker to start from, so it is
    // reported as not run and counted apart from the failed one.
    test::writeFile(image, test::imageWithHeader(test::le32(kNameLimit + 1)));
    const test::CliRun run = runCli({"verify", image});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_NE(run.out.find("FAILED   entries         expected entries up to the end marker, "
                           "found a name length of 401 at offset 64 (the limit is 400) "
                           "after 0 entries\n"
                           "not run  end of image    expected nothing after the end marker, "
                           "found no end marker\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("\n1 of 11 checks failed, 1 not run\n"), std::string::npos);
}

TEST(VerifyVerb, AWarningLeavesTheExitStatusAtZero) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    // Both entries unpack to the same path, so the second replaces the first. The first takes 4 +
    // 1 + 1 + 4 + 1 = 11 bytes, which gives the offset 75 in the warning.
    test::writeFile(image, test::imageWithHeader(test::imageBody({{"a", "1"}, {"a", "2"}})));
    const test::CliRun run = runCli({"verify", image});
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_NE(run.out.find("warning  duplicates      expected every file written once, found 1 "
                           "file replaces the file of an earlier entry\n"
                           "                         offset 75: a replaces the file of an "
                           "earlier entry\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("\nall 11 checks passed, 1 with a warning\n"), std::string::npos);
}

TEST(VerifyVerb, APictureInPlaceOfTheBootAnimationFails) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    // The 8-byte PNG signature and 30 bytes of filler make 38 bytes of data; the signature is
    // enough for the data to be named a PNG picture.
    const std::string png = "\x89PNG\r\n\x1a\n" + std::string(30, 'p');
    test::writeFile(image, test::imageWithHeader(test::imageBody(
                               {{"res\\boot.ani", png}, {"logo.bmp", "not a picture"}})));
    const test::CliRun run = runCli({"verify", image});
    EXPECT_EQ(run.status, kExitFailed);
    // The first entry takes 4 + 12 + 1 + 4 + 38 = 59 bytes, so logo.bmp starts at 64 + 59 = 123.
    // The picture under .ani is reported by the animations check and not again under named data,
    // whose count is 1 of 1. When a check fails, the summary leaves the warning out.
    EXPECT_NE(run.out.find("FAILED   animations      expected every ANI1 animation whole, no "
                           "picture named .ani, found 1 picture named .ani\n"
                           "                         offset 64: res/boot.ani: a PNG picture\n"
                           "warning  named data      expected an ANI1 animation under .ani, a "
                           "whole BMP under .bmp, found 1 of 1 hold other data\n"
                           "                         offset 123: logo.bmp: other data\n"
                           "1 of 11 checks failed\n"),
              std::string::npos)
        << run.out;

    // Other data under a .bmp name alone are a warning.
    test::writeFile(image, test::imageWithHeader(test::imageBody({{"logo.bmp", "not a picture"}})));
    const test::CliRun warned = runCli({"verify", image});
    EXPECT_EQ(warned.status, kExitOk);
    EXPECT_NE(warned.out.find("\nall 11 checks passed, 1 with a warning\n"), std::string::npos);
}

// The image is sparse: 2 GiB on paper, a few bytes on disk.
TEST(VerifyVerb, AnImageOf2GiBFails) {
    test::TempDir dir;
    const std::string image = dir / "big.hxf";
    const std::string name = "big.bin";
    // Chosen so that header, entry and end marker come to the limit exactly: 2147483648 - 64 - 16
    // - 4 = 2147483564 bytes of data.
    const auto dataLength = static_cast<std::uint32_t>(
        kSizeLimit - static_cast<std::int64_t>(kHeaderSize) - entryHeadSize(name.size()) -
        static_cast<std::int64_t>(kNumberSize));
    // Writes the entry's head by hand, because building the entry with its data would need 2 GiB
    // of memory.
    std::string head =
        test::le32(static_cast<std::uint32_t>(name.size())) + name + " " + test::le32(dataLength);
    // The data and the end marker are zeros, which add nothing to the checksum.
    std::string bytes = test::imageWithHeader(head + std::string(4 - head.size() % 4, '\0'));
    // imageWithHeader recorded the length of the short string, so the size field is set to the
    // full length here. That makes header and file agree, and the check can fail on the limit
    // alone.
    bytes.replace(kImageSizeOffset, 4, test::le32(static_cast<std::uint32_t>(kSizeLimit)));
    test::writeFile(image, bytes);
    // Growing the file fills it with zeros, which serve as the rest of the data and as the end
    // marker.
    std::filesystem::resize_file(image, static_cast<std::uintmax_t>(kSizeLimit));
    const test::CliRun run = runCli({"verify", image});
    EXPECT_EQ(run.status, kExitFailed);
    // The text runs on into the next line of the report to show that the checksum over the grown
    // file still matches.
    EXPECT_NE(run.out.find("FAILED   image size      expected 2147483648 (the header's image "
                           "size), found 2147483648 (the file's length): the format holds less "
                           "than 2 GiB\n"
                           "ok       image checksum"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\n1 of 11 checks failed\n"), std::string::npos);
}

// A missing file fails when it is opened, while a folder opens and fails at the first read, so the
// two messages differ. In both cases standard output stays empty, with no partial report.
TEST(VerifyVerb, ErrorsNameTheFileAndTheReason) {
    test::TempDir dir;
    const std::string missing = dir / "missing.hxf";
    test::CliRun run = runCli({"verify", missing});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "hxfkit: cannot open " + missing + ": " + test::missingFileReason() + "\n");

    run = runCli({"verify", dir.path().string()});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "hxfkit: cannot read " + dir.path().string() + ": Is a directory\n");
}

TEST(VerifyVerb, UsageAndHelp) {
    EXPECT_EQ(runCli({"verify"}).status, kExitUsage);
    EXPECT_EQ(runCli({"verify", "a.hxf", "b.hxf"}).status, kExitUsage);
    const test::CliRun help = runCli({"verify", "--help"});
    EXPECT_EQ(help.status, kExitOk);
    EXPECT_NE(help.out.find("Example: hxfkit verify firmware/update.hxf"), std::string::npos);
    EXPECT_NE(help.out.find("Exit status: 0 when every check passes"), std::string::npos);
    const test::CliRun all = runCli({"--help"});
    EXPECT_NE(all.out.find("list"), std::string::npos);
    EXPECT_NE(all.out.find("verify"), std::string::npos);
}

}  // namespace
}  // namespace hxf
