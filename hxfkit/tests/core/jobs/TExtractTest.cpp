/*
 * Runs the unpack worker over images built in memory and compares the files on disk, the published
 * lines in their order and the success result. An image is read as 64 header bytes, then entries
 * of name length, name, spacer byte, data length and data, up to an end marker. Tests that need a
 * name rule or a selection build a TExtract themselves: log and options are set first, Resume
 * starts it, and results are read after WaitFor. A log gathers lines across runs, so a later run
 * whose lines are compared gets its own, and the output folder keeps its files until a test
 * removes it.
 */
#include "SystemReasons.h"
#include "TExtractFixture.h"
#include "sys/PathSyntax.h"

namespace hxf {
namespace {

TEST_F(TExtractTest, WorkedExample) {
    const std::string bytes = imageWithHeader(imageBody({{"a", "xyz"}}));
    // 64 header bytes, then 4 for the name length, 1 for the name, 1 spacer, 4 for the data
    // length, 3 of data and 4 for the end marker: 81.
    ASSERT_EQ(bytes.size(), 81u);
    EXPECT_TRUE(unpackBytes(bytes));
    EXPECT_EQ(readFile(outPath("a")), "xyz");
    // The end marker is reported with the bad length line, so that line also closes an image that
    // unpacks well and does not make the result false.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{outPath("a"), kBad, counts(1), kDone}));
    EXPECT_TRUE(log.messageBoxes().empty());
}

TEST_F(TExtractTest, ImagesOf64BytesOrLessHoldNoEntry) {
    for (const std::size_t size : {0u, 1u, 63u, 64u}) {
        // Without this, the folder left by the previous size would satisfy the is_directory check
        // below.
        fs::remove_all(out());
        test::RecordingFrontEnd sizeLog;
        EXPECT_TRUE(unpackBytes(std::string(size, 'H'), sizeLog)) << size;
        // No byte follows the header, so no name length is read and the bad length line is missing
        // here.
        EXPECT_EQ(sizeLog.lines(), (std::vector<std::string>{noHeader(), counts(0), kDone}))
            << size;
        EXPECT_TRUE(fs::is_directory(out()));
        EXPECT_TRUE(fs::is_empty(out()));
    }
}

TEST_F(TExtractTest, TheHeaderIsNeverExamined) {
    const std::string body = imageBody({{"A", "first"}, {"B", "second"}});
    // A header of random bytes costs one extra line and nothing else: both entries are written and
    // the job still succeeds.
    EXPECT_TRUE(unpackBytes(randomBytes(kHeaderSize, 7) + body));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{noHeader(), outPath("A"), outPath("B"), kBad,
                                                     counts(2), kDone}));
    EXPECT_EQ(readFile(outPath("B")), "second");
}

TEST_F(TExtractTest, NameLengthLimit) {
    // 400 bytes: valid (in two folders' worth, as one file name may hold at most 255).
    const std::string name400 = std::string(200, 'a') + "\\" + std::string(199, 'b');
    // 200 letters, the backslash and 199 letters make exactly 400 bytes, the longest name length
    // still accepted.
    EXPECT_TRUE(unpackBytes(imageWithHeader(imageBody({{name400, "ok"}}))));
    EXPECT_EQ(readFile(outPath(std::string(200, 'a') + "/" + std::string(199, 'b'))), "ok");

    // 401: a bad length; the next name length is read 4 bytes later.
    test::RecordingFrontEnd longLog;
    // The rejected length fills bytes 64 to 67. Reading goes on at byte 68, where the length 1 of
    // "x" stands, so a bad length does not hide an entry that starts right behind it.
    const std::string body = le32(kNameLimit + 1) + imageBody({{"x", "1"}});
    // The output folder is deliberately not emptied, so the file with the long name is left over
    // and gets counted. The result is false although "x" is written in full.
    EXPECT_FALSE(unpackBytes(std::string(kHeaderSize, '\0') + body, longLog));
    EXPECT_EQ(longLog.lines(), (std::vector<std::string>{
                                   noHeader(), kBad, outPath("x"), kBad,
                                   // the file of the first image is still there
                                   text::filesNotInImage(1, out().string()), counts(1), kDone}));
    EXPECT_EQ(readFile(outPath("x")), "1");
}

TEST_F(TExtractTest, ReplacesFilesAndLeavesOthersAlone) {
    fs::create_directories(out());
    writeFile(outPath("same"), "an older and longer content");
    writeFile(outPath("other"), "untouched");
    // Entries are written in image order, so of two with one name the later wins. Its 5 bytes must
    // also replace the longer old content entirely, with no old tail left behind.
    EXPECT_TRUE(unpackBytes(imageWithHeader(imageBody({
        {"same", "first"},
        {"same", "later"},
        {"empty", ""},
        {std::string("cut\0here", 8), "zero byte"},
        {"next", "aligned"},
    }))));
    EXPECT_EQ(readFile(outPath("same")), "later");
    EXPECT_EQ(readFile(outPath("other")), "untouched");
    EXPECT_EQ(readFile(outPath("empty")), "");
    // The stored name has 8 bytes but the file name ends at the zero byte. The entry after it
    // still reads correctly, which shows that the reader moved on by all 8 bytes and not by 3.
    EXPECT_EQ(readFile(outPath("cut")), "zero byte");
    EXPECT_EQ(readFile(outPath("next")), "aligned");
}

TEST_F(TExtractTest, NamesThatWouldLeaveTheOutputFolderAreRefused) {
    fs::create_directories(dir.path() / "inside");
    const std::vector<std::string> escaping = {
        "..\\evil",     "sub\\..\\..\\evil",
        "\\abs",        "/tmp/abs-" + dir.path().filename().string(),
        "a/../../evil", "..",
    };
    // All the refused names come before the good one, so "ok" is written only if a refusal skips
    // the entry's data as well and reading resumes at the next entry.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : escaping) {
        entries.emplace_back(name, "payload");
    }
    entries.emplace_back("ok", "kept");
    EXPECT_FALSE(unpackBytes(imageWithHeader(imageBody(entries))));

    // The list holds files, not folders, and covers the parent of the output folder too, which is
    // where "..\evil" would land.
    EXPECT_EQ(test::listFiles(dir.path()), (std::vector<std::string>{"image.hxf", "out_hxf/ok"}));
    EXPECT_FALSE(fs::exists("/tmp/abs-" + dir.path().filename().string()));
    const auto lines = log.lines();
    // Six refusals are followed by the path of "ok", the bad length line, the counts and the
    // closing line, ten in all. The size is asserted first because the indexes below depend on it.
    ASSERT_EQ(lines.size(), escaping.size() + 4);
    for (std::size_t i = 0; i < escaping.size(); ++i) {
        EXPECT_EQ(lines[i], text::nameRefused(escaping[i]));
    }
    EXPECT_EQ(lines[escaping.size()], outPath("ok"));
    // The third count is the skipped entries: a refused name counts as skipped, not as failed.
    EXPECT_EQ(lines[escaping.size() + 2], counts(1, 0, escaping.size()));
}

// Where file names follow the Windows rules, a name Windows would take for a device, change
// or refuse is skipped as a name that leaves the folder is, and so is a name that is not
// GBK; under the POSIX rules all of them are written.
TEST_F(TExtractTest, NamesWindowsCannotTakeAreSkippedUnderItsRules) {
    struct Case {
        // The name as the image holds it, in GBK bytes with either kind of slash.
        std::string stored;
        std::string line;  // under the Windows rules
    };
    const Case cases[] = {
        {"nul.txt", text::windowsNameRefused("nul.txt")},
        {"sub\\CON", text::windowsNameRefused("sub\\CON")},
        {"dir\\COM1.hxf", text::windowsNameRefused("dir\\COM1.hxf")},
        {"trail.", text::windowsNameRefused("trail.")},
        {"space ", text::windowsNameRefused("space ")},
        {"a:b", text::windowsNameRefused("a:b")},
        {"x/nul", text::windowsNameRefused("x/nul")},
        {"tab\there", text::windowsNameRefused("tab\\x09here")},
        {"\xFF\xFE", text::notGbkOnWindows("\\xff\\xfe")},
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (const Case& c : cases) {
        entries.emplace_back(c.stored, "hazard");
    }
    // A good name behind all the hazards: it must be written under both sets of rules.
    entries.emplace_back("\xD6\xD0.bin", "written");  // 中.bin
    writeFile(image(), imageWithHeader(imageBody(entries)));

    for (const bool windows : {true, false}) {
        if (!windows && sys::fileNamesAreWindows()) {
            continue;  // the POSIX rules would write into devices here
        }
        fs::remove_all(out());
        test::RecordingFrontEnd rulesLog;
        // The name rules have to be chosen before Resume starts the work, so the worker is built
        // here for each pass.
        TExtract worker;
        rulesLog.attach(worker);
        worker.FileName = image();
        worker.setWindowsNames(windows);
        worker.Resume();
        worker.WaitFor();
        EXPECT_EQ(readFile(outPath("中.bin")), "written");
        if (!windows) {
            // Both prefixes begin the lines for names refused under the Windows rules, so neither
            // may show up in a POSIX pass.
            for (const std::string& line : rulesLog.lines()) {
                EXPECT_FALSE(line.starts_with("文件名在Windows上") ||
                             line.starts_with("文件名不是"))
                    << line;
            }
            EXPECT_EQ(readFile(outPath("a:b")), "hazard");
            EXPECT_EQ(readFile(outPath("nul.txt")), "hazard");
            continue;
        }
        EXPECT_FALSE(worker.succeeded());  // exit status 1
        // A refused entry leaves no file at all, not even one under a shortened or changed name.
        EXPECT_EQ(test::listFiles(out()), std::vector<std::string>{"中.bin"});
        std::vector<std::string> expected;
        // The skip lines come in image order, one for each of the nine cases, followed by the one
        // written file and the usual ending.
        for (const Case& c : cases) {
            expected.push_back(c.line);
        }
        expected.insert(expected.end(),
                        {outPath("中.bin"), kBad, counts(1, 0, std::size(cases)), kDone});
        EXPECT_EQ(rulesLog.lines(), expected);
    }
}

// extract follows the same rules for the names it is given.
TEST_F(TExtractTest, AnExtractSkipsANameWindowsCannotTake) {
    writeFile(image(), imageWithHeader(imageBody({{"aux.c", "1"}, {"b", "2"}, {"prn", "3"}})));
    TExtract worker;
    log.attach(worker);
    worker.FileName = image();
    worker.setWindowsNames(true);
    // A wanted name is given as its list of path parts. "prn" is not asked for, so it gets no line
    // although the Windows rules would refuse it too.
    worker.setOnly({{"aux.c"}, {"b"}});
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.succeeded());
    // Found means present in the image, whether or not it was written: "aux.c" is found and
    // skipped, and the skip alone makes the job fail.
    EXPECT_EQ(worker.found(), (std::vector<bool>{true, true}));
    // An extract ends with its own count line; the bad length and closing lines of a full unpack
    // do not appear.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{text::windowsNameRefused("aux.c"), outPath("b"),
                                        text::extractCounts(1, 0, 1, 0)}));
    EXPECT_EQ(test::listFiles(out()), std::vector<std::string>{"b"});
}

// 120 Chinese characters: Windows takes them (255 UTF-16 units), a Linux file system does not
// (360 bytes of UTF-8), and a file system in between may shorten the name. Either the file
// has its whole name, or the entry fails with its line: never a file under a shorter name.
TEST_F(TExtractTest, AFileIsWrittenUnderItsWholeNameOrNotAtAll) {
    std::string gbk;
    std::string utf8;
    for (int i = 0; i < 120; ++i) {
        // Two GBK bytes a character give a stored name of 240 bytes, well below the limit of 400,
        // so only the file system can refuse it.
        gbk += "\xD6\xD0";
        utf8 += "中";
    }
    const bool done = unpackBytes(imageWithHeader(imageBody({{gbk, "data"}, {"after", "1"}})));
    const std::vector<std::string> files = test::listFiles(out());
    // The branch follows what is on the disk, not the platform, because the length limit belongs
    // to the file system that holds the temporary folder.
    if (files == std::vector<std::string>{"after", utf8}) {
        EXPECT_TRUE(done);
        EXPECT_EQ(readFile(outPath(utf8)), "data");
    } else {
        EXPECT_EQ(files, std::vector<std::string>{"after"});
        EXPECT_FALSE(done);
        ASSERT_GE(log.lines().size(), 2u);
        // Only the start of the line is compared, as the reason after the last colon comes from
        // the system. One line precedes it, hence index 1, and the size check above guards that
        // access.
        EXPECT_EQ(log.lines()[1].rfind("文件创建失败:" + outPath(utf8) + ":", 0), 0u)
            << log.lines()[1];
    }
}

TEST_F(TExtractTest, DataLargerThanTheCopyBufferArriveWhole) {
    const std::string big = randomBytes(2'500'000, 1);
    // The small entry behind the big one is read properly only if copying the big one stopped
    // exactly at its last byte.
    EXPECT_TRUE(unpackBytes(imageWithHeader(imageBody({{"big", big}, {"small", "s"}}))));
    EXPECT_EQ(readFile(outPath("big")), big);
    EXPECT_EQ(readFile(outPath("small")), "s");
}

TEST_F(TExtractTest, AnImageThatEndsInsideAnEntry) {
    const std::string body = entryBytes("first", "1111") + entryBytes("sub\\second", "222222");
    // The sum is 18: name length, "first", spacer, data length and "1111".
    const std::size_t second = 4 + 5 + 1 + 4 + 4;  // where the second entry starts
    struct Case {
        std::size_t cut;          // bytes of the body kept
        std::string lastLine;     // the line before "解包完成"
        std::string secondBytes;  // what the second file holds, if it exists
    };
    // In the table this only marks the cases that are not "incomplete"; the line really expected
    // is built from the image path in the loop.
    const std::string ends = text::imageEndsInEntry("");
    const Case cases[] = {
        {second + 2, ends, ""},                           // in its name length
        {second + 4 + 3, ends, ""},                       // in its name
        {second + 4 + 10, ends, ""},                      // in its spacer byte and data length
        {second + 4 + 10 + 5 + 4, "incomplete", "2222"},  // in its data
    };
    for (const Case& c : cases) {
        fs::remove_all(out());
        test::RecordingFrontEnd cutLog;
        EXPECT_FALSE(unpackBytes(std::string(kHeaderSize, '\0') + body.substr(0, c.cut), cutLog));
        const auto lines = cutLog.lines();
        // The checks below reach back to the third line from the end, so a shorter log must stop
        // the test here.
        ASSERT_GE(lines.size(), 4u) << c.cut;
        EXPECT_EQ(lines.back(), kDone);
        EXPECT_EQ(readFile(outPath("first")), "1111");
        const std::string& last = lines[lines.size() - 3];
        // The file cut short counts as failed; the entry whose header is cut as no file.
        EXPECT_EQ(lines[lines.size() - 2], c.lastLine == "incomplete" ? counts(1, 1) : counts(1))
            << c.cut;
        if (c.lastLine == "incomplete") {
            EXPECT_EQ(last, text::fileIncomplete(outPath("sub/second"))) << c.cut;
            // The cut at 41 leaves 4 of the 6 data bytes. They stay on disk, unlike a file whose
            // write failed, which is removed.
            EXPECT_EQ(readFile(outPath("sub/second")), c.secondBytes);
        } else {
            EXPECT_EQ(last, text::imageEndsInEntry(image())) << c.cut;
            EXPECT_FALSE(fs::exists(outPath("sub/second")));
        }
    }
}

TEST_F(TExtractTest, EveryTruncationPointEndsAndWritesOnlyBytesItHas) {
    const std::string full =
        imageWithHeader(imageBody({{"sub\\a.bin", "alpha"}, {"\xD6\xD0", "zz"}}));
    const std::map<std::string, std::string> expected = {{"sub/a.bin", "alpha"}, {"中", "zz"}};
    // The entries take 23 and 13 bytes, so the whole image has 64 + 23 + 13 + 4 = 104. Clean ends
    // are the cuts 0 to 64, 87, 100 and 104; a cut at 101 to 103 falls inside the end marker and
    // counts as a failure.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        fs::remove_all(out());
        test::RecordingFrontEnd cutLog;
        const bool succeeded = unpackBytes(full.substr(0, cut), cutLog);
        // Ending at the end marker, or right after a whole entry, is ending cleanly.
        const bool clean = cut <= kHeaderSize || cut == kHeaderSize + 23 ||
                           cut == full.size() - 4 || cut == full.size();
        EXPECT_EQ(succeeded, clean) << "cut at " << cut;
        EXPECT_EQ(cutLog.lines().back(), kDone) << "cut at " << cut;
        for (const std::string& file : test::listFiles(out())) {
            // This must stop the test for an unknown file, since at() below would throw for it.
            ASSERT_TRUE(expected.count(file)) << file << " made from a cut at " << cut;
            const std::string bytes = readFile(out() / test::pathOf(file));
            // A shortened file is allowed, but what it holds has to be a prefix of the true data.
            EXPECT_EQ(bytes, expected.at(file).substr(0, bytes.size())) << "cut at " << cut;
        }
    }
}

TEST_F(TExtractTest, AFailedWriteIsReportedAndTheNextEntryFollows) {
    // Larger than the copy buffer, so that its end goes through the kernel copy.
    const std::string big = randomBytes(2'500'000, 2);
    // With 2, the third byte of "a" fails. With 3 + 1,500,000, "a" fits and "b" breaks off after
    // 1,500,000 of its 2,500,000 bytes.
    for (const std::int64_t budget : {std::int64_t{2}, std::int64_t{3 + 1'500'000}}) {
        fs::remove_all(out());
        test::RecordingFrontEnd faultLog;
        sys::File::failWritesAfter(budget);
        EXPECT_FALSE(unpackBytes(imageWithHeader(imageBody({{"a", "xyz"}, {"b", big}})), faultLog));
        // The fault is set for the File class and not for one file, so it would reach later writes
        // if it stayed on.
        sys::File::clearWriteFault();
        const auto lines = faultLog.lines();
        const std::string failed = budget == 2 ? "a" : "b";
        const std::string expected = text::writeFailed(outPath(failed), std::strerror(ENOSPC));
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << budget;
        EXPECT_FALSE(fs::exists(outPath(failed))) << "no half-written file is left";
        EXPECT_EQ(lines.back(), kDone);
    }
}

TEST_F(TExtractTest, AnImageThatCannotBeOpenedShowsTheMessageBox) {
    EXPECT_FALSE(unpack(dir / "missing.hxf"));
    // Failing to open is told through the message box alone: there is no count line and no closing
    // line.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(log.messageBoxes(),
              (std::vector<std::pair<std::string, std::string>>{{"文件打开的失败", "出错"}}));
    // The box says which image and why.
    EXPECT_EQ(log.messageBoxDetails(),
              std::vector<std::string>{"cannot open " + dir / "missing.hxf" + ": " +
                                       test::missingFileReason()});
    // The output folder exists even though the image could not be opened.
    EXPECT_TRUE(fs::is_directory(out()));
}

TEST_F(TExtractTest, AnImageHeldByAnotherJobCannotBeOpened) {
    writeFile(image(), imageWithHeader(imageBody({{"a", "xyz"}})));
    sys::File holder = sys::File::openRead(image());
    // If the test could not take the lock itself, the refusal below would prove nothing.
    ASSERT_TRUE(holder.tryLockExclusive());
    EXPECT_FALSE(unpack(image()));
    EXPECT_EQ(log.messageBoxes().size(), 1u);
    EXPECT_EQ(log.messageBoxDetails(),
              std::vector<std::string>{"cannot open " + image() +
                                       ": the image is in use by another job"});
    EXPECT_FALSE(fs::exists(outPath("a")));
    // Closing releases the lock. The same image then unpacks, so the lock was the sole reason for
    // the refusal.
    holder.close();
    EXPECT_TRUE(unpack(image()));
}

TEST_F(TExtractTest, AFileWithoutTheHeaderMagicIsSaidToBeNoImage) {
    std::string notHxf = "\x89PNG\r\n\x1a\n" + randomBytes(200, 3);
    // The missing magic only adds the first line, as other headers without it unpack successfully.
    // The failure comes from the 144 bytes behind the first 64, which do not form proper entries.
    EXPECT_FALSE(unpackBytes(notHxf));
    EXPECT_EQ(log.lines().front(), noHeader());
    EXPECT_EQ(log.lines().back(), kDone);

    // A good header, from the magic on, gets no such line.
    test::RecordingFrontEnd goodLog;
    EXPECT_TRUE(unpackBytes(imageWithHeader(imageBody({{"a", "1"}})), goodLog));
    EXPECT_EQ(goodLog.lines().front(), outPath("a"));
}

TEST_F(TExtractTest, AnExtractOfNoNameInTheImageMakesNothing) {
    writeFile(image(), imageWithHeader(imageBody({{"a", "1"}, {"sub\\b", "2"}})));
    TExtract worker;
    log.attach(worker);
    worker.FileName = image();
    // Wanted names are matched by their whole path from the top: "b" does not match "sub\b", and
    // "sub" with "c" is not in the image.
    worker.setOnly({{"b"}, {"sub", "c"}});
    worker.Resume();
    worker.WaitFor();
    EXPECT_EQ(worker.found(), (std::vector<bool>{false, false}));
    EXPECT_TRUE(log.lines().empty());
    // A full unpack creates the output folder even for an empty image; an extract that finds
    // nothing does not.
    EXPECT_FALSE(fs::exists(out()));
}

}  // namespace
}  // namespace hxf
