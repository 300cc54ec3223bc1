// The two buttons: the dialog each shows, the job it starts, and the lines in Memo1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "GuiTestSupport.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/names/StatusText.h"

namespace hxf::test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

const std::string kUnpackDone = "解包完成";
const std::string kBadNameLength = "文件名长度不对";

QString qpath(const std::string& path) {
    return QString::fromStdString(path);
}

// The lines an unpack of an image with `files` publishes, newest first.
std::vector<std::string> unpackLinesNewestFirst(const std::string& outFolder, const Files& files) {
    // The last line published comes first: done, counts, the name length line, then the files
    // backwards. Tests below rely on these places: index 1 is the count and files start at 3.
    std::vector<std::string> expected{kUnpackDone, text::unpackCounts(files.size(), 0, 0, 0),
                                      kBadNameLength};
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        std::string path = it->first;
        // Images store folders with backslashes, but the log shows the path written on disk.
        std::replace(path.begin(), path.end(), '\\', '/');
        expected.push_back(outFolder + "/" + path);
    }
    return expected;
}

using ButtonClickTest = WindowTest;

TEST_F(ButtonClickTest, UnpackShowsOpenDialogAndLogsTheImagesLinesNewestFirst) {
    const Files files{{"a.bin", "xyz"}, {"sub\\deeper\\b.bin", "hello"}, {"c.txt", ""}};
    writeFile(dir / "fw.hxf", imageWithHeader(imageBody(files)));
    writeFile(dir / "older.txt", "");
    chooser->answers.push_back(qpath(dir / "fw.hxf"));

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // The click only starts the job; log and files can be compared once it has ended.
    waitForJobs();

    ASSERT_EQ(chooser->calls.size(), 1u);
    EXPECT_EQ(chooser->calls[0].dialog, "open");
    EXPECT_EQ(chooser->calls[0].initDir, QCoreApplication::applicationDirPath());
    EXPECT_EQ(chooser->calls[0].filter, ".hxf filename|*.hxf");
    EXPECT_EQ(logLines(), unpackLinesNewestFirst(dir / "out_hxf", files));
    EXPECT_EQ(readFile(dir / "out_hxf/a.bin"), "xyz");
    EXPECT_EQ(readFile(dir / "out_hxf/sub/deeper/b.bin"), "hello");
    EXPECT_EQ(readFile(dir / "out_hxf/c.txt"), "");
}

TEST_F(ButtonClickTest, RepackShowsSaveDialogAndBuildsTheImageFromInHxf) {
    std::filesystem::create_directories(dir / "in_hxf/data");
    writeFile(dir / "in_hxf/data/x.bin", "12345");
    writeFile(dir / "in_hxf/Boot.bin", "boot");
    // A name without an extension, of a file that does not exist yet, is taken as it is.
    const std::string target = dir / "new image";
    chooser->answers.push_back(qpath(target));

    QTest::mouseClick(form->Button2, Qt::LeftButton);
    waitForJobs();

    ASSERT_EQ(chooser->calls.size(), 1u);
    EXPECT_EQ(chooser->calls[0].dialog, "save");
    EXPECT_EQ(chooser->calls[0].initDir, QCoreApplication::applicationDirPath());
    EXPECT_EQ(chooser->calls[0].filter, ".hxf filename|*.hxf");
    // The worker's count of files, their bytes, the image's size and its checksum.
    const std::string image = readFile(target);
    // Two files of 5 and 4 bytes make 9. The checksum is read back from the written image, so the
    // line is compared with what the file really holds.
    const std::string count = text::packedCount(
        2, 9, image.size(),
        readLe32(reinterpret_cast<const std::uint8_t*>(image.data()) + kChecksumOffset));
    // Read from the bottom up, this is the order of work: target, both files, end of packing,
    // counts, file closed. The Adding lines give x.bin without its folder, though the image stores
    // data\x.bin.
    const std::vector<std::string> expected{"文件关闭",
                                            count,
                                            "打包结束,开始计算校验和.",
                                            "Addingx.bin打包",
                                            "AddingBoot.bin打包",
                                            "Adding" + target + "打包"};
    EXPECT_EQ(logLines(), expected);
    // Boot.bin precedes data\x.bin because names are ordered without regard to ASCII case.
    EXPECT_EQ(readFile(target),
              imageWithHeader(imageBody({{"Boot.bin", "boot"}, {"data\\x.bin", "12345"}})));
}

TEST_F(ButtonClickTest, TwoJobsRunSideBySideAndEveryLineOfBothReachesTheLog) {
    const Files first{{"one.bin", "1"}, {"two.bin", "22"}, {"three.bin", "333"}};
    const Files second{{"x\\four.bin", "4444"}, {"five.bin", "55555"}};
    std::filesystem::create_directories(dir / "A");
    std::filesystem::create_directories(dir / "B");
    writeFile(dir / "A/fw.hxf", imageWithHeader(imageBody(first)));
    writeFile(dir / "B/fw.hxf", imageWithHeader(imageBody(second)));
    chooser->answers.push_back(qpath(dir / "A/fw.hxf"));
    chooser->answers.push_back(qpath(dir / "B/fw.hxf"));

    // No event is served between the clicks, so the first job cannot have ended.
    form->Button1->click();
    form->Button1->click();
    EXPECT_EQ(form->jobs().count(), 2u);
    waitForJobs();

    const std::vector<std::string> log = logLines();
    for (const auto& [folder, files] :
         {std::pair{dir / "A/out_hxf", first}, {dir / "B/out_hxf", second}}) {
        // This job's lines stand in the log newest first, each whole, among the other's.
        const std::vector<std::string> own = unpackLinesNewestFirst(folder, files);
        std::vector<std::string> ownInLog;
        // Only file lines start with the job's output folder, and A and B differ, so this picks
        // one job's files and keeps their order in the log.
        std::copy_if(log.begin(), log.end(), std::back_inserter(ownInLog),
                     [&](const std::string& line) { return line.rfind(folder, 0) == 0; });
        // The first three expected lines carry no path and were not picked, so they are left out
        // here and counted separately.
        EXPECT_EQ(ownInLog, std::vector<std::string>(own.begin() + 3, own.end())) << folder;
        // The jobs write 3 and 2 files, so their count lines differ and each must occur once.
        // Equal numbers of files would break this check.
        EXPECT_EQ(std::count(log.begin(), log.end(), own[1]), 1) << folder;
    }
    // Five file lines, plus three closing lines from each of the two jobs.
    EXPECT_EQ(log.size(), first.size() + second.size() + 6);
    EXPECT_EQ(std::count(log.begin(), log.end(), kUnpackDone), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), kBadNameLength), 2);
    // Whichever job ends last, its final line is the done line, and the newest line stands first.
    EXPECT_EQ(log.front(), kUnpackDone);
    EXPECT_EQ(readFile(dir / "A/out_hxf/three.bin"), "333");
    EXPECT_EQ(readFile(dir / "B/out_hxf/x/four.bin"), "4444");
}

TEST_F(ButtonClickTest, CancelledDialogStartsNoJobNotEvenWithTheLastChosenName) {
    writeFile(dir / "fw.hxf", imageWithHeader(imageBody({{"a.bin", "a"}})));
    chooser->answers.push_back(qpath(dir / "fw.hxf"));
    form->Button1->click();
    waitForJobs();
    const std::vector<std::string> before = logLines();
    // One file line and the three closing lines. The finished job also leaves a chosen name
    // behind, which a cancelled dialog must not reuse.
    ASSERT_EQ(before.size(), 4u);

    for (QPushButton* button : {form->Button1, form->Button2}) {
        chooser->answers.push_back(std::nullopt);
        button->click();
        // Checked without waiting: a job started by the click would still be counted, as no events
        // have been served since.
        EXPECT_EQ(form->jobs().count(), 0u) << button->text().toStdString();
    }
    EXPECT_EQ(chooser->calls.size(), 3u);
    EXPECT_EQ(logLines(), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "in_hxf"));
}

TEST_F(ButtonClickTest, ImageThatCannotBeOpenedShowsTheBoxWhileItsJobWaits) {
    chooser->answers.push_back(qpath(dir / "missing.hxf"));
    // Created before the click, so that it is ready when the job's box opens.
    MessageBoxAnswerer answerer;
    std::size_t jobsWhileOpen = 0;
    answerer.whileOpen = [&](QMessageBox&) { jobsWhileOpen = form->jobs().count(); };

    form->Button1->click();
    waitForJobs();

    // The assertion stops the test if no box came up, since the next line takes the first entry by
    // reference.
    ASSERT_EQ(answerer.seen.size(), 1u);
    const MessageBoxAnswerer::Seen& box = answerer.seen[0];
    EXPECT_EQ(box.text, "文件打开的失败");
    // Below the text: which image and why.
    EXPECT_EQ(box.informativeText.toStdString(),
              "cannot open " + dir / "missing.hxf" + ": " + std::strerror(ENOENT));
    EXPECT_EQ(box.title, "出错");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons.size(), 1);
    EXPECT_EQ(box.owner, form.get());
    // The count was taken while the box was open: the job had not ended but was waiting for the
    // answer.
    EXPECT_EQ(jobsWhileOpen, 1u);
    // This failure is told by the box alone; neither a done line nor a count reaches the log.
    EXPECT_TRUE(logLines().empty());
}

}  // namespace
}  // namespace hxf::test
