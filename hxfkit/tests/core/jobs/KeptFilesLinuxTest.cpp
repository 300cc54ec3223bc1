// Kept files where links on disk are in the way, a reason in the system's own words, and
// names that differ only in case on a file system that keeps them apart: cases that only
// Linux sets up and words.
#include "KeptFilesFixture.h"

namespace hxf {
namespace {

// Under the Windows rules a path is the file of an entry whatever the case of its ASCII
// letters, as Windows opens it: the job's record of the paths it met and wrote folds them.
// (A Linux file system keeps the two spellings apart, so the record alone is tested.)
TEST_F(KeptFilesTest, UnderWindowsRulesPathsThatDifferOnlyInCaseAreOneFile) {
    for (const bool windows : {true, false}) {
        fs::remove_all(out());
        fs::create_directories(out() / "Res");
        writeFile(outPath("Res/Boot.ANI"), "the image's own file, spelt another way");
        test::RecordingFrontEnd log;
        EXPECT_TRUE(unpack(imageWithHeader(imageBody({{"res\\boot.ani", "a"}})), log,
                           [windows](TExtract& worker) { worker.setWindowsNames(windows); }));
        std::vector<std::string> expected = {outPath("res/boot.ani"), kBad};
        if (!windows) {
            expected.push_back(text::filesNotInImage(1, out().string()));
        }
        expected.insert(expected.end(), {text::unpackCounts(1, 0, 0, 0), kDone});
        EXPECT_EQ(log.lines(), expected) << windows;
    }
}

TEST_F(KeptFilesTest, WhenTheOldBytesCannotBeKeptTheFileStaysAsItWas) {
    const fs::path outside = dir.path() / "outside";
    fs::create_directories(outside);
    const struct {
        std::string what;
        std::function<void()> make;
        std::string reason;  // in the line, after the path
    } cases[] = {
        {"a file", [&] { writeFile(out() / ".kept", "the user's"); },
         "cannot use " + outPath(".kept") + ": " + std::strerror(ENOTDIR)},
        {"a link", [&] { fs::create_directory_symlink(outside, out() / ".kept"); },
         "a symbolic link is in the way: " + outPath(".kept") + " -> " + outside.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out());
        fs::create_directories(out());
        writeFile(outPath("edited.txt"), "the user's edit");
        c.make();
        test::RecordingFrontEnd log;
        EXPECT_FALSE(unpack(
            imageWithHeader(imageBody({{"edited.txt", "the image's"}, {"next", "written"}})), log));
        EXPECT_EQ(readFile(out() / "edited.txt"), "the user's edit");
        EXPECT_EQ(readFile(out() / "next"), "written");
        EXPECT_TRUE(fs::is_empty(outside));
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   text::cannotKeep(outPath("edited.txt"), c.reason),
                                   outPath("next"),
                                   kBad,
                                   text::unpackCounts(1, 1, 0, 0),
                                   kDone,
                               }));
    }
}

TEST_F(KeptFilesTest, FilesTheImageDoesNotHoldAreCounted) {
    const fs::path outside = dir.path() / "outside";
    fs::create_directories(outside / "deep");
    writeFile(outside / "deep/x", "not below out_hxf");
    fs::create_directories(out() / "sub/empty");
    writeFile(outPath("sub/old.txt"), "left over");
    writeFile(outPath("old.txt"), "left over");
    writeFile(outPath(".hidden"), "passed over, as repack does");
    fs::create_directories(out() / ".git");
    writeFile(outPath(".git/config"), "passed over");
    fs::create_directory_symlink(outside, out() / "linked");  // counted, never followed
    const std::string bytes =
        imageWithHeader(imageBody({{"sub\\a", "1"}, {"a\\..\\b", "2"}, {"c\\", "no file"}}));

    test::RecordingFrontEnd log;
    EXPECT_FALSE(unpack(bytes, log));  // c\ cannot be created
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], text::filesNotInImage(3, out().string()));
    EXPECT_EQ(lines[lines.size() - 2], text::unpackCounts(2, 1, 0, 0));

    // An extract writes only some entries: it says nothing of the others.
    test::RecordingFrontEnd extractLog;
    EXPECT_TRUE(unpack(bytes, extractLog, [](TExtract& worker) {
        worker.setOnly({{"sub", "a"}});
    }));
    EXPECT_EQ(extractLog.lines(), (std::vector<std::string>{
                                      outPath("sub/a"),
                                      text::extractCounts(1, 0, 0, 0),
                                  }));

    // With nothing left over, there is no such line.
    fs::remove_all(out());
    test::RecordingFrontEnd cleanLog;
    EXPECT_FALSE(unpack(bytes, cleanLog));
    for (const std::string& line : cleanLog.lines()) {
        EXPECT_FALSE(line.starts_with("输出文件夹中有")) << line;
    }
}

}  // namespace
}  // namespace hxf
