// What an unpack does with the files already in its output folder: an edited file is kept
// under .kept/STAMP before it is replaced, the image itself is never written over, and the
// files the image does not hold are counted.
#include "KeptFilesFixture.h"
#include "ShortNames.h"
#include "hxf/image/ImageVerification.h"
#include "hxf/jobs/FrontEnd.h"

namespace hxf {
namespace {

TEST_F(KeptFilesTest, AnEditedFileIsKeptBeforeItIsReplacedAndOnlyThat) {
    fs::create_directories(test::pathOf(outPath("系统")));
    writeFile(outPath("系统/设置.ini"), "音量=25");  // edited by the user
    writeFile(outPath("same.bin"), "unchanged");     // as the image holds it
    writeFile(outPath("twice.bin"), "the user's");   // the image holds two entries of it
    const std::string bytes = imageWithHeader(imageBody({
        {"\xCF\xB5\xCD\xB3\\\xC9\xE8\xD6\xC3.ini", "音量=20"},  // 系统\设置.ini in GBK
        {"same.bin", "unchanged"},
        {"twice.bin", "first"},
        {"twice.bin", "second"},
        {"new.bin", "n1"},
        {"new.bin", "n2"},  // written twice by this job: its first file is no edit
    }));
    test::RecordingFrontEnd log;
    EXPECT_TRUE(unpack(bytes, log)) << "a kept file does not change the outcome";

    const std::string stamp = stampFolder();
    EXPECT_TRUE(std::regex_match(stamp, std::regex("[0-9]{8}-[0-9]{6}"))) << stamp;
    const std::string kept = ".kept/" + stamp + "/";
    EXPECT_EQ(listFiles(out()),
              (std::vector<std::string>{kept + "twice.bin", kept + "系统/设置.ini", "new.bin",
                                        "same.bin", "twice.bin", "系统/设置.ini"}));
    EXPECT_EQ(readFile(outPath("系统/设置.ini")), "音量=20");
    EXPECT_EQ(readFile(outPath(kept + "系统/设置.ini")), "音量=25");
    EXPECT_EQ(readFile(out() / "twice.bin"), "second");
    EXPECT_EQ(readFile(outPath(kept + "twice.bin")), "the user's");
    EXPECT_EQ(readFile(out() / "new.bin"), "n2");

    const auto keptLine = [&](const std::string& name) {
        return text::keptModified(outPath(name), outPath(kept + name));
    };
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               outPath("系统/设置.ini"),
                               keptLine("系统/设置.ini"),
                               outPath("same.bin"),
                               outPath("twice.bin"),
                               keptLine("twice.bin"),
                               outPath("twice.bin"),
                               outPath("new.bin"),
                               outPath("new.bin"),
                               kBad,
                               text::unpackCounts(6, 0, 0, 2),
                               kDone,
                           }));

    // Unpacked again, the files hold the image's bytes: nothing more is kept.
    test::RecordingFrontEnd again;
    EXPECT_TRUE(unpack(imageWithHeader(imageBody({
                           {"\xCF\xB5\xCD\xB3\\\xC9\xE8\xD6\xC3.ini", "音量=20"},
                           {"same.bin", "unchanged"},
                       })),
                       again));
    EXPECT_EQ(stampFolder(), stamp);
    const auto lines = again.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], text::filesNotInImage(2, out().string()));
    EXPECT_EQ(lines[lines.size() - 2], text::unpackCounts(2, 0, 0, 0));
}

TEST_F(KeptFilesTest, AKeptPathIsTheFilesOwnPathResolved) {
    fs::create_directories(out() / "b");
    writeFile(outPath("b/c.txt"), "old");
    test::RecordingFrontEnd log;
    EXPECT_TRUE(unpack(imageWithHeader(imageBody({{"a\\..\\b\\.\\c.txt", "new"}})), log));
    const std::string kept = ".kept/" + stampFolder() + "/b/c.txt";
    EXPECT_EQ(readFile(out() / kept), "old");
    EXPECT_EQ(log.lines().at(1), text::keptModified(outPath("a/../b/./c.txt"), outPath(kept)));
}

// Makes out_hxf/.kept/STAMP for every second from now to a few seconds on, so that a job
// that begins meanwhile finds its stamp folder taken.
std::vector<std::string> takeTheNextStamps(const fs::path& kept) {
    std::vector<std::string> stamps;
    const std::time_t now = std::time(nullptr);
    for (std::time_t second = now; second < now + 30; ++second) {
        // No job runs yet: std::localtime's shared result is this thread's alone.
        const std::tm local = *std::localtime(&second);
        char stamp[32] = {};
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        fs::create_directories(kept / stamp);
        stamps.push_back(stamp);
    }
    return stamps;
}

TEST_F(KeptFilesTest, AStampFolderThatIsThereGetsANumber) {
    fs::create_directories(out());
    writeFile(outPath("a"), "old");
    const std::vector<std::string> taken = takeTheNextStamps(out() / ".kept");
    test::RecordingFrontEnd log;
    EXPECT_TRUE(unpack(imageWithHeader(imageBody({{"a", "new"}})), log));
    std::vector<std::string> numbered;
    for (const std::string& name : common::test::namesIn(out() / ".kept")) {
        if (std::find(taken.begin(), taken.end(), name) == taken.end()) {
            numbered.push_back(name);
        }
    }
    ASSERT_EQ(numbered.size(), 1u);
    EXPECT_EQ(numbered[0].substr(numbered[0].size() - 2), "-2");
    EXPECT_EQ(readFile(out() / ".kept" / numbered[0] / "a"), "old");
}

TEST_F(KeptFilesTest, AJobThatKeepsNothingLeavesNoFolder) {
    fs::create_directories(out() / "sub");
    writeFile(outPath("sub/same"), "same");
    test::RecordingFrontEnd log;
    EXPECT_TRUE(unpack(imageWithHeader(imageBody({{"sub\\same", "same"}})), log));
    EXPECT_FALSE(fs::exists(out() / ".kept"));
    // A .kept of the user's own stays, without an empty stamp folder in it.
    fs::create_directories(out() / ".kept/mine");
    EXPECT_TRUE(unpack(imageWithHeader(imageBody({{"sub\\same", "same"}})), log));
    EXPECT_EQ(common::test::namesIn(out() / ".kept"), std::vector<std::string>{"mine"});
}

TEST_F(KeptFilesTest, AFailedWriteLeavesTheOldFileInPlace) {
    fs::create_directories(out());
    writeFile(outPath("a"), "the user's edit");
    sys::File::failWritesAfter(2);
    test::RecordingFrontEnd log;
    EXPECT_FALSE(unpack(imageWithHeader(imageBody({{"a", "the image's bytes"}})), log));
    sys::File::clearWriteFault();
    EXPECT_EQ(readFile(out() / "a"), "the user's edit");
    EXPECT_EQ(listFiles(out()), std::vector<std::string>{"a"});
    EXPECT_FALSE(fs::exists(out() / ".kept")) << "nothing of the keeping stays";
    EXPECT_EQ(log.lines().at(1), text::writeFailed(outPath("a"), std::strerror(ENOSPC)));
    EXPECT_EQ(log.lines().at(3), text::unpackCounts(0, 1, 0, 0));
}

TEST_F(KeptFilesTest, EntriesInTheKeptFolderAreRefused) {
    const std::vector<std::string> names = {".kept\\x", "a\\..\\.kept\\y", ".\\.kept", ".kept"};
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : names) {
        entries.emplace_back(name, "payload");
    }
    entries.emplace_back(".kept2", "a name of its own");
    test::RecordingFrontEnd log;
    EXPECT_FALSE(unpack(imageWithHeader(imageBody(entries)), log));
    EXPECT_EQ(listFiles(out()), std::vector<std::string>{".kept2"});
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), names.size() + 4);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(lines[i], text::nameRefused(names[i]));
    }
    EXPECT_EQ(lines[names.size() + 2], text::unpackCounts(1, 0, names.size(), 0));
}

TEST_F(KeptFilesTest, TheKeptFolderIsReachedByNoOtherSpelling) {
    for (const bool keptThere : {true, false}) {
        SCOPED_TRACE(keptThere ? "with .kept" : "without .kept");
        fs::remove_all(out());
        fs::create_directories(out());
        std::vector<std::string> names = {".KEPT\\S\\boot.ani", ".Kept\\x"};
        if (keptThere) {
            fs::create_directories(out() / ".kept" / "S");
            writeFile(outPath(".kept/S/boot.ani"), "the user's kept edit");
            // Windows reaches a folder by its short name too (_KEP~PCX under wine).
            const std::string shortName = test::shortNameOf((out() / ".kept").string());
            if (!shortName.empty()) {
                names.push_back(shortName + "\\S\\boot.ani");
            }
        }
        std::vector<std::pair<std::string, std::string>> entries;
        for (const std::string& name : names) {
            entries.emplace_back(name, "the image's bytes");
        }
        entries.emplace_back("after", "written");
        test::RecordingFrontEnd log;
        EXPECT_FALSE(unpack(imageWithHeader(imageBody(entries)), log));
        const auto lines = log.lines();
        ASSERT_GE(lines.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(lines[i], text::nameRefused(names[i]));
        }
        const std::vector<std::string> expected =
            keptThere ? std::vector<std::string>{".kept/S/boot.ani", "after"}
                      : std::vector<std::string>{"after"};
        EXPECT_EQ(listFiles(out()), expected);
        if (keptThere) {
            EXPECT_EQ(readFile(outPath(".kept/S/boot.ani")), "the user's kept edit");
        }
        // verify refuses them too.
        const Verification verification = verifyImage(sys::File::openRead(image()), {},
                                                      out().string(), sys::fileNamesAreWindows());
        EXPECT_EQ(verification.checks[6].name, "entry names");
        EXPECT_EQ(verification.checks[6].result, CheckResult::Failed);
    }
}

TEST_F(KeptFilesTest, NothingIsKeptInAKeptFolderThatAppearedWhileTheJobRan) {
    fs::create_directories(out());
    writeFile(outPath("b"), "the user's edit");
    writeFile(image(), imageWithHeader(imageBody({{"a", "1"}, {"b", "2"}})));
    std::vector<std::string> lines;
    TExtract worker;
    FrontEnd frontEnd;
    frontEnd.synchronize = [](const std::function<void()>& fn) { fn(); };
    frontEnd.statusLog = [&](const std::string& line) {
        lines.push_back(line);
        if (line == outPath("a")) {
            fs::create_directories(out() / ".kept");  // by someone else, during the job
        }
    };
    worker.setFrontEnd(frontEnd);
    worker.FileName = image();
    worker.Resume();
    worker.WaitFor();
    EXPECT_EQ(readFile(outPath("b")), "the user's edit");
    EXPECT_EQ(listFiles(out()), (std::vector<std::string>{"a", "b"}));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind(text::cannotKeep(outPath("b"), ""), 0), 0u) << lines[1];
}

TEST_F(KeptFilesTest, TheImageItselfIsNeverWrittenOver) {
    const std::string original = imageWithHeader(imageBody(
        {{"fw.hxf", "not the image"}, {"link.hxf", "no image either"}, {"after", "written"}}));
    fs::create_directories(out());
    writeFile(image(), original);
    fs::create_hard_link(image(), out() / "link.hxf");
    test::RecordingFrontEnd log;
    // Unpacked into its own folder: the entry fw.hxf names the image.
    EXPECT_FALSE(unpack(original, log,
                        [&](TExtract& worker) { worker.setOutputFolder(dir.path().string()); }));
    EXPECT_EQ(readFile(image()), original);
    EXPECT_EQ(readFile(out() / "link.hxf"), original);
    EXPECT_EQ(readFile(dir.path() / "after"), "written");
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], text::imageItselfSkipped(dir / "fw.hxf"));
    EXPECT_EQ(lines[1], dir / "link.hxf");  // no link of the image there: written

    // A hard link to the image is the image too.
    test::RecordingFrontEnd linkLog;
    const std::string linked = imageWithHeader(imageBody({{"link.hxf", "x"}}));
    writeFile(image(), linked);
    EXPECT_FALSE(unpack(linked, linkLog));
    EXPECT_EQ(readFile(out() / "link.hxf"), linked);
    EXPECT_EQ(linkLog.lines(), (std::vector<std::string>{
                                   text::imageItselfSkipped(outPath("link.hxf")),
                                   kBad,
                                   text::unpackCounts(0, 0, 1, 0),
                                   kDone,
                               }));
}

}  // namespace
}  // namespace hxf
