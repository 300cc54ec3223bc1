/*
 * Runs the verbs that change an image, and unpack and repack, in this process, then compares
 * status, messages and the bytes on disk. Expected images are built with the same helpers as the
 * starting one, so a change must give exactly the bytes of an image made that way from the start.
 * A refused change must leave the image as it was and create no new file. Tables of rows share one
 * temporary folder, so a test whose rows can change files writes the image afresh before each run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "CliRun.h"
#include "SystemReasons.h"
#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"

namespace hxf {
namespace {

using test::imageBody;
using test::imageWithHeader;
using test::runCli;

// The line a successful change ends with, the size and checksum read from `image`.
std::string doneLine(const std::string& what, const std::string& path, const std::string& image) {
    // Room for the ten characters of the number and its closing zero.
    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "0x%08X",
                  readLe32(reinterpret_cast<const std::uint8_t*>(image.data()) + kChecksumOffset));
    // The path is the file that was written, which with -o is not the image named first.
    return what + " (" + path + ": " + std::to_string(image.size()) + " bytes, checksum " +
           checksum + ")\n";
}

TEST(EditVerbs, ChangeOneEntryInPlace) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(dir / "new", "xyz");
    // Entries are stored with backslashes, while the rows also name them with slashes; both must
    // find the same entry.
    const std::string start = imageWithHeader(imageBody({{"a", "1"}, {"sub\\b", "2"}}));
    const std::string replaced = imageWithHeader(imageBody({{"a", "1"}, {"sub\\b", "xyz"}}));
    // The new entry is expected between a and sub\b, not at the end, so its position is part of
    // the comparison.
    const std::string added =
        imageWithHeader(imageBody({{"a", "1"}, {"sub\\a", "xyz"}, {"sub\\b", "2"}}));
    const std::string removed = imageWithHeader(imageBody({{"sub\\b", "2"}}));
    // The closing line repeats the name as it was typed, with its own kind of slash. SUB/b. counts
    // as the stored sub/b, since case and a final dot do not make another name here, and --force
    // does not lift that refusal. The last row lacks the file to take and is a usage error.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string image;  // after the run
        std::string out;
        std::string err;
    } cases[] = {
        {{"replace", image, "sub/b", dir / "new"},
         kExitOk,
         replaced,
         doneLine("sub/b: replaced, 3 bytes", image, replaced),
         ""},
        {{"add", image, "sub\\a", dir / "new"},
         kExitOk,
         added,
         doneLine("sub\\a: added, 3 bytes", image, added),
         ""},
        {{"remove", image, "a"}, kExitOk, removed, doneLine("a: removed", image, removed), ""},
        {{"remove", image, "b"},
         kExitFailed,
         start,
         "",
         "hxfkit: " + image + ": b: no entry of this name; did you mean sub/b?\n"},
        {{"add", image, "a", dir / "new"},
         kExitFailed,
         start,
         "",
         "hxfkit: " + image + ": a: an entry of this name is already there\n"},
        {{"add", "--force", image, "SUB/b.", dir / "new"},
         kExitFailed,
         start,
         "",
         "hxfkit: " + image + ": SUB/b.: an entry of this name is already there (sub/b)\n"},
        {{"replace", image, "a", dir / "none"},
         kExitFailed,
         start,
         "",
         "hxfkit: cannot open " + dir / "none" + ": " + test::missingFileReason() + "\n"},
        {{"replace", image, "a"}, kExitUsage, start, "", ""},
    };
    for (const auto& c : cases) {
        // Reads the third argument unchecked, so a row needs at least three.
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        // Rows that succeed change the image, so each run starts from the same bytes again.
        test::writeFile(image, start);
        const test::CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status);
        // Compared as a plain truth value, so a mismatch does not print the bytes of two images.
        EXPECT_TRUE(test::readFile(image) == c.image);
        // For a usage error only the status and the untouched image are checked, not the wording.
        if (c.status != kExitUsage) {
            EXPECT_EQ(run.out, c.out);
            EXPECT_EQ(run.err, c.err);
        }
    }
    // A missing image must not be created by the attempt to change it.
    const test::CliRun missing = runCli({"remove", dir / "none.hxf", "a"});
    EXPECT_EQ(missing.status, kExitFailed);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.hxf"));
}

TEST(EditVerbs, SayWhatWasTakenAllTheSameAndWhereTheImageWent) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    const std::string start = imageWithHeader(imageBody({{"res\\boot.ani", "not an animation"}}));
    // The 8 bytes of the PNG signature and the 17 of the text make the 25 bytes that the closing
    // line reports below.
    test::writeFile(dir / "pic.png", "\x89PNG\r\n\x1a\nrest of a picture");
    const std::string forced =
        imageWithHeader(imageBody({{"res\\boot.ani", test::readFile(dir / "pic.png")}}));
    const std::string refusal = image + ": res/boot.ani: " + dir / "pic.png" +
                                " holds a PNG picture, not an ANI1 animation (the entry's name "
                                "ends in .ani)";
    // The rows go from refusal to consent: without --force a picture is not taken for an .ani
    // entry, with it the same finding becomes a warning and the change is made. The third row
    // gives its options after the names and writes elsewhere, so the image keeps its old bytes.
    // The last names the image itself as the output, which is refused.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string image;   // after the run
        std::string target;  // where the new image went
        std::string err;
    } cases[] = {
        {{"replace", image, "res/boot.ani", dir / "pic.png"},
         kExitFailed,
         start,
         "",
         "hxfkit: " + refusal + "; nothing was changed, --force takes the file anyway\n"},
        {{"replace", "--force", image, "res/boot.ani", dir / "pic.png"},
         kExitOk,
         forced,
         image,
         "hxfkit: " + image + ": res/boot.ani: warning: " + dir / "pic.png" +
             " holds a PNG picture, not an ANI1 animation (the entry's name ends in .ani); "
             "taken as --force asks\n"},
        {{"replace", image, "res/boot.ani", dir / "pic.png", "--force", "-o", dir / "new.hxf"},
         kExitOk,
         start,
         dir / "new.hxf",
         "hxfkit: " + image + ": res/boot.ani: warning: " + dir / "pic.png" +
             " holds a PNG picture, not an ANI1 animation (the entry's name ends in .ani); "
             "taken as --force asks\n"},
        {{"remove", image, "res/../res/boot.ani", "--output", image},
         kExitFailed,
         start,
         "",
         "hxfkit: " + image + ": the same file as " + image +
             "; the new image must go to another file, nothing was written\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        test::writeFile(image, start);
        // The third row leaves this file behind, and the fourth checks that it does not exist.
        std::filesystem::remove(dir / "new.hxf");
        const test::CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(test::readFile(image) == c.image);
        // An empty target marks a refused run, which prints nothing to standard output and writes
        // no new image.
        if (c.target.empty()) {
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(std::filesystem::exists(dir / "new.hxf"));
        } else {
            // The closing line must name the target, which is the image itself when no output was
            // given.
            EXPECT_EQ(run.out, doneLine("res/boot.ani: replaced, 25 bytes", c.target, forced));
            EXPECT_TRUE(test::readFile(c.target) == forced);
        }
    }
}

// The names a mistyped name probably meant are offered, and never taken on their own.
TEST(EditVerbs, ANameNotFoundGetsTheNamesItProbablyMeant) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    // Two entries share a file name but for its case, in different folders, so neither can be the
    // obvious choice.
    const std::string bytes =
        imageWithHeader(imageBody({{"res\\boot.ani", "1"}, {"sys\\Boot.ANI", "2"}}));
    // Written once for all rows, as none of them may change it.
    test::writeFile(image, bytes);
    test::writeFile(dir / "new", "xyz");
    // Both names are offered in stored order for boot.ani and BOOT.ani alike: the search for
    // likely names ignores case and the missing folder.
    const std::string hint = "; did you mean res/boot.ani or sys/Boot.ANI?\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"replace", image, "boot.ani", dir / "new"},
         image + ": boot.ani: no entry of this name" + hint},
        {{"remove", image, "BOOT.ani"}, image + ": BOOT.ani: no entry of this name" + hint},
        {{"extract", image, "boot.ani", "-C", dir / "out"},
         "no entry named boot.ani in " + image + hint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const test::CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, kExitFailed);
        EXPECT_EQ(run.err, "hxfkit: " + c.err);
        EXPECT_TRUE(test::readFile(image) == bytes);
        // Extract must not write the entry it suggests, so the folder of that entry may not
        // appear.
        EXPECT_FALSE(std::filesystem::exists(dir / "out/res"));
    }
}

TEST(EditVerbs, UnpackAndRepackChooseTheirFolders) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    const std::string bytes = imageWithHeader(imageBody({{"a", "1"}, {"sub\\b", "2"}}));
    test::writeFile(image, bytes);

    EXPECT_EQ(runCli({"unpack", image, "-C", dir / "work"}).status, kExitOk);
    EXPECT_EQ(test::listFiles(dir.path()),
              (std::vector<std::string>{"fw.hxf", "work/a", "work/sub/b"}));

    // With the image gone, the bytes compared below can come from nowhere but the unpacked folder.
    std::filesystem::remove(image);
    // The slash at the end of the folder name must make no difference.
    const test::CliRun repack = runCli({"repack", image, "--from", dir / "work/"});
    EXPECT_EQ(repack.status, kExitOk) << repack.out;
    EXPECT_TRUE(test::readFile(image) == bytes);
    // With --from given, no in_hxf folder may appear beside the image.
    EXPECT_FALSE(std::filesystem::exists(dir / "in_hxf"));

    // A folder that is not there is most likely a typing error: nothing is written.
    EXPECT_EQ(runCli({"repack", dir / "new.hxf", "--from", dir / "nowhere"}).status, kExitFailed);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.hxf"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
}

}  // namespace
}  // namespace hxf
