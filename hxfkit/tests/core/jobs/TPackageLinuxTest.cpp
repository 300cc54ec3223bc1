// Repack's cases that only Linux can set up: links, FIFOs, sockets, devices, permissions,
// owners and stop signals.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "TPackageFixture.h"

namespace hxf {
namespace {

TEST_F(TPackageTest, EveryKindOfFileIsPacked) {
    // An empty file still gets an entry, with a data length of zero.
    put("empty", "");
    put("readonly", "r");
    // Packing has to get by with read access alone.
    fs::permissions(in() / "readonly", fs::perms::owner_read);
    put("昞/誠.bin", "gbk");  // both characters end in the byte 0x5C
    EXPECT_TRUE(repack());
    const auto entries = test::entriesOf(readFile(target()));
    // In the last name the first and third 0x5C are trail bytes of the two characters, and only
    // the middle one is the separator. Splitting or converting the name byte by byte would confuse
    // them.
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"empty", ""}, {"readonly", "r"}, {"\x95\x5C\\\xD5\x5C.bin", "gbk"}}));
}

TEST_F(TPackageTest, LinksToFilesArePackedAsTheirContent) {
    put("good", "g");
    // The entry takes the link's own name and the bytes of the file it leads to, so the same
    // content is stored twice.
    fs::create_symlink(in() / "good", in() / "link");
    EXPECT_TRUE(repack());
    EXPECT_EQ(test::entriesOf(readFile(target())),
              (std::vector<std::pair<std::string, std::string>>{{"good", "g"}, {"link", "g"}}));
}

// One file that can't be packed spoils the whole job. Each case puts its fault beside the packable
// file "good", then expects the reason in the log, the closing line that no image was written, and
// a target left exactly as it was before the run.
TEST_F(TPackageTest, TheImageIsWrittenOnlyWhenEveryFileIsPacked) {
    const struct {
        const char* what;
        // Runs after "good" has been put in place, so it may add to the tree or replace it.
        std::function<void()> spoil;
        std::string path;  // relative to in_hxf; empty when the whole folder is spoilt
        std::string reason;
    } cases[] = {
        {"a name longer than the limit", [&] { put(pathStoredIn(401), "x"); }, pathStoredIn(401),
         "存储的名称将有401字节,上限为400字节"},
        {"a character GBK lacks", [&] { put("smile😀.bin", "x"); }, "smile😀.bin",
         "名称含有GBK无法表示的字符"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo((in() / "pipe").c_str(), 0666), 0); }, "pipe",
         "不是普通文件"},
        {"a dangling link", [&] { fs::create_symlink("missing", in() / "dangling"); }, "dangling",
         "不是普通文件"},
        {"in_hxf is no folder",
         [&] {
             // The folder has to go first, since a regular file can't take the name of an existing
             // folder. Listing that file as a folder then fails with ENOTDIR.
             fs::remove_all(in());
             writeFile(in(), "a file where the folder should be");
         },
         "", std::strerror(ENOTDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With an old image its bytes must survive; without one nothing may appear at the target's
        // name.
        for (const bool oldImage : {true, false}) {
            fs::remove_all(in());
            put("good", "g");
            c.spoil();
            fs::remove(target());
            if (oldImage) {
                writeFile(target(), "the old image");
            }
            test::RecordingFrontEnd caseLog;
            EXPECT_FALSE(repack(caseLog));
            const auto lines = caseLog.lines();
            // A fault of the whole folder is reported with the folder's path and a closing slash,
            // a fault of one file with that file's path.
            const std::string expected = c.path.empty()
                                             ? text::folderUnreadable(in().string() + "/", c.reason)
                                             : text::fileError((in() / c.path).string(), c.reason);
            // Only the presence of the reason is checked, because lines about other files may
            // stand before or after it. The verdict on the image must be the last line.
            EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
            EXPECT_EQ(lines.back(), text::imageNotWritten(target(), oldImage));
            if (oldImage) {
                EXPECT_EQ(readFile(target()), "the old image");
            } else {
                EXPECT_FALSE(fs::exists(target()));
            }
        }
    }
}

// The new image takes over the owner, group and mode of the old one. Without that, a repack by
// root would leave its user with a file owned by root.
TEST_F(TPackageTest, RunAsRootTheNewImageKeepsTheOldOnesOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root: only root may give a file to another owner";
    }
    // A user's image that only that user may read, repacked by root.
    writeFile(target(), "the old image");
    // chown takes bare numbers, so no account with these ids has to exist.
    ASSERT_EQ(::chown(target().c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(target().c_str(), 0600), 0);
    put("a", "xyz");
    EXPECT_TRUE(repack());
    struct stat info {};
    ASSERT_EQ(::stat(target().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    // The mask drops the file type bits from st_mode and leaves the permission bits to compare.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile(target()), imageWithHeader(imageBody({{"a", "xyz"}})));
}

// Guards against both endless loops and repeated work when links lead to folders that are packed
// already.
TEST_F(TPackageTest, EachRealFolderIsPackedOnce) {
    // Each level holds a file and two links to the next level: followed blindly, the last
    // level would be packed 2^10 times.
    constexpr int kLevels = 10;
    // Makes eleven folders, level0 to level10, with one file in each. The last one gets no links
    // of its own.
    for (int level = 0; level <= kLevels; ++level) {
        put("level" + std::to_string(level) + "/file", std::to_string(level));
    }
    std::vector<std::string> skipped;
    for (int level = 0; level < kLevels; ++level) {
        const fs::path folder = in() / ("level" + std::to_string(level));
        const fs::path next = in() / ("level" + std::to_string(level + 1));
        fs::create_directory_symlink(next, folder / "x");
        fs::create_directory_symlink(next, folder / "y");
    }
    // Through this link in_hxf contains itself, so a walk that didn't remember its folders would
    // never end.
    fs::create_directory_symlink(in(), in() / "level0" / "z");  // a loop back to in_hxf
    EXPECT_TRUE(repack());
    const auto names = namesOf(readFile(target()));
    // Eleven entries for eleven files: a folder packed twice would add entries under a second
    // path, which the check for distinct names alone would not notice.
    EXPECT_EQ(names.size(), kLevels + 1u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    const auto lines = log.lines();
    // Passing an empty path gives the fixed start of the message, and rfind from position 0 tests
    // whether the line begins with it. This works as long as the path is the last part of that
    // text.
    const auto skips = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind(text::folderSkipped(""), 0) == 0;
    });
    // Every level but the first is reached through x and packed there, then met again
    // through y and as a folder of in_hxf; level0 once more through z, with in_hxf itself.
    EXPECT_EQ(skips, 2 * kLevels + 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        text::folderSkipped((in() / "level0" / "z").string() + "/")),
              lines.end());
}

// The total must be settled before the first report and must count each real file once: 3,000,000
// + 1,000 = 3,001,000 bytes, although sub can be reached under two names.
TEST_F(TPackageTest, ProgressCountsTowardsTheTotal) {
    put("a", std::string(3'000'000, 'a'));  // several chunks
    put("sub/b", std::string(1000, 'b'));
    fs::create_directory_symlink(in() / "sub", in() / "again");  // packed once, counted once
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    // A copy of the log's front end with only the progress callback replaced, so the lines are
    // still recorded.
    FrontEnd withProgress = log.frontEnd();
    withProgress.progress = [&reports](std::int64_t done, std::int64_t total) {
        reports.emplace_back(done, total);
    };
    EXPECT_TRUE(repack(withProgress));
    // More than two reports are expected for two files. An assertion rather than an expectation,
    // because reports.back() below needs an element.
    ASSERT_GT(reports.size(), 2u);
    for (const auto& [done, total] : reports) {
        EXPECT_EQ(total, 3'001'000);
        EXPECT_LE(done, total);
    }
    // The last report must reach the total, or a progress display would stop short of its end.
    EXPECT_EQ(reports.back().first, 3'001'000);
}

// The stop signals are recorded while it lives; the previous actions come back after it.
class RecordedStopSignals {
public:
    // The current actions are saved before the recording ones replace them. The other order would
    // save the recording handlers and put those back at the end.
    RecordedStopSignals() {
        for (const int signal : kSignals) {
            ::sigaction(signal, nullptr, &m_saved[signal]);
        }
        sys::installStopSignals(sys::WaitingCalls::Restart);
        // A signal recorded earlier in the process would otherwise count as a stop request for the
        // next job.
        sys::clearStopSignal();
    }
    ~RecordedStopSignals() {
        for (const auto& [signal, action] : m_saved) {
            ::sigaction(signal, &action, nullptr);
        }
        // Cleared after the old actions are back, so that nothing can be recorded between the two
        // steps and carried into later tests.
        sys::clearStopSignal();
    }

private:
    // The signals whose actions are saved and put back. A signal that installStopSignals changes
    // but that is not listed here would stay changed for the rest of the test process.
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
    // Previous action by signal number, filled once in the constructor and read only by the
    // destructor.
    std::map<int, struct sigaction> m_saved;
};

// Covers four signals, two moments and a target with or without an old image, sixteen runs in all.
// Each must end as a stopped job with the target untouched.
TEST_F(TPackageTest, AStopSignalLeavesTheOldImageOrNothing) {
    put("big", std::string(3'000'000, 'b'));  // several chunks
    for (int i = 0; i < 3; ++i) {
        put("file" + std::to_string(i), "data");
    }
    // Lives across all the runs, so the raised signals are recorded and don't end the test process
    // by their default action.
    const RecordedStopSignals signals;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        // 0 stops at the first progress report. 3 stops at the third line: the heading for the
        // image, the line for big, then the line for file0.
        for (const std::size_t stopAt : {std::size_t{0}, std::size_t{3}}) {  // in a file, between
            for (const bool oldImage : {true, false}) {
                SCOPED_TRACE(std::string(strsignal(signal)) + " at " + std::to_string(stopAt) +
                             (oldImage ? " over an image" : " with no image"));
                // The signal of the previous run is still recorded here and would stop this job
                // before its own signal is raised.
                sys::clearStopSignal();
                fs::remove(target());
                if (oldImage) {
                    writeFile(target(), "the old image");
                }
                TPackage worker;
                worker.FileName = target();
                // raise returns only after the handler has run in the calling thread, so the
                // signal is on record before the worker goes on. The stopper must outlive the run,
                // which WaitFor sees to.
                StoppingFrontEnd stopper([signal] { ::raise(signal); }, stopAt);
                worker.setFrontEnd(stopper.frontEnd());
                worker.Resume();
                worker.WaitFor();
                EXPECT_FALSE(worker.succeeded());
                EXPECT_EQ(stopper.lines.back(), text::jobStopped(target(), oldImage));
                EXPECT_EQ(sys::stopSignal(), signal);
                if (oldImage) {
                    EXPECT_EQ(readFile(target()), "the old image");
                } else {
                    EXPECT_FALSE(fs::exists(target()));
                }
                // Four files in in_hxf, plus the old image if there was one. A temporary file left
                // behind would raise the count.
                EXPECT_EQ(test::listFiles(dir.path()).size(), oldImage ? 5u : 4u);
            }
        }
    }
}

// The job must refuse such a target before it packs anything, and must leave the thing at that
// name in place instead of replacing it with an image.
TEST_F(TPackageTest, ATargetThatIsNoRegularFileIsRefused) {
    put("a", "xyz");
    const struct {
        const char* what;
        std::function<void()> make;
        fs::file_type type;
        std::string reason;
    } cases[] = {
        {"a folder", [&] { fs::create_directory(target()); }, fs::file_type::directory,
         "是文件夹,不是普通文件"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(target().c_str(), 0666), 0); }, fs::file_type::fifo,
         "是FIFO,不是普通文件"},
        {"a socket",
         [&] {
             // bind creates the socket file at the target's path, and the file stays after the
             // descriptor is closed.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The address starts zeroed and its last byte is never copied over, so the path stays
             // terminated.
             std::strncpy(address.sun_path, target().c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         fs::file_type::socket, "是套接字,不是普通文件"},
        {"a device node",
         [&] {
             // Making a device node needs a privilege that ordinary users lack. The link to
             // /dev/null stands in for it, since looking through the link finds a character device
             // too.
             if (::mknod(target().c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                 fs::create_symlink("/dev/null", target());  // without the right to make one
             }
         },
         fs::file_type::character, "是设备,不是普通文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingFrontEnd caseLog;
        // Clears whatever the previous case left, be it folder, FIFO, socket or device. A link is
        // removed itself, not what it points to.
        fs::remove_all(target());
        c.make();
        EXPECT_FALSE(repack(caseLog));
        // The whole log is this one line, so no file was added before the refusal.
        EXPECT_EQ(caseLog.lines(),
                  std::vector<std::string>{text::imageCreateFailed(target(), c.reason)});
        // status follows links, so the device case passes with a real node as well as with the
        // link.
        EXPECT_EQ(fs::status(target()).type(), c.type);
        expectFolderHolds({"in_hxf/a"});
    }
}

// The image is written to where the link leads, and the link itself must keep its text, relative
// or absolute. A dangling link gets its missing file created.
TEST_F(TPackageTest, ALinkAsTheTargetStaysAndItsFileIsReplaced) {
    put("a", "xyz");
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directory(elsewhere);
    writeFile(elsewhere / "old.hxf", "the old image");
    const struct {
        const char* what;
        fs::path pointsTo;
    } cases[] = {{"a link to an image", elsewhere / "old.hxf"},
                 {"a relative link to an image", "elsewhere/old.hxf"},
                 {"a dangling link", elsewhere / "new.hxf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes only the link; the file from the previous case stays in elsewhere.
        fs::remove(target());
        fs::create_symlink(c.pointsTo, target());
        EXPECT_TRUE(repack());
        EXPECT_TRUE(fs::is_symlink(target()));
        EXPECT_EQ(fs::read_symlink(target()), c.pointsTo);
        EXPECT_EQ(readFile(target()), imageWithHeader(imageBody({{"a", "xyz"}})));
    }
    // The link fw.hxf lists as the file it points to; nothing else was made.
    EXPECT_EQ(test::listFiles(dir.path()),
              (std::vector<std::string>{"elsewhere/new.hxf", "elsewhere/new.hxf",
                                        "elsewhere/old.hxf", "in_hxf/a"}));
}

// Two different paths can end up as one stored name, because names are converted to GBK and
// folders are joined with a backslash. On Linux sub/b and a file called sub\b are two files, yet
// both are stored as sub\b.
TEST_F(TPackageTest, TwoFilesThatWouldStoreOneNameAreRefused) {
    // Unpacking such an image would keep only the later of the two files.
    const struct {
        const char* what;
        std::string one;
        std::string other;
    } cases[] = {
        {"中 in UTF-8 and its GBK bytes", "中", "\xD6\xD0"},
        {"folders of those names", "中/a.bin", "\xD6\xD0/a.bin"},
        {"a backslash in a file name", "sub/b", "sub\\b"},
        {"deep in a tree", "x/y/中/z", "x/y/\xD6\xD0/z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool oldImage : {true, false}) {
            fs::remove_all(in());
            put("good", "g");
            put(c.one, "1");
            put(c.other, "2");
            fs::remove(target());
            if (oldImage) {
                writeFile(target(), "the old image");
            }
            test::RecordingFrontEnd caseLog;
            EXPECT_FALSE(repack(caseLog));
            const std::string one = (in() / c.one).string();
            const std::string other = (in() / c.other).string();
            // Which of the two comes first is the order the system lists them in.
            const std::string oneFirst =
                shownLine(text::fileError(other, text::sameStoredName(one)));
            const std::string otherFirst =
                shownLine(text::fileError(one, text::sameStoredName(other)));
            std::vector<std::string> failures;
            // Keeps just the failure lines, so that the ordinary lines about added files don't
            // matter.
            for (const std::string& line : caseLog.lines()) {
                if (text::isFailureLine(line)) {
                    failures.push_back(line);
                }
            }
            // Exactly two failures: the clash, named once for the pair, and the image that was not
            // written.
            ASSERT_EQ(failures.size(), 2u);
            EXPECT_TRUE(failures[0] == oneFirst || failures[0] == otherFirst) << failures[0];
            EXPECT_EQ(failures[1], text::imageNotWritten(target(), oldImage));
            if (oldImage) {
                EXPECT_EQ(readFile(target()), "the old image");
            } else {
                EXPECT_FALSE(fs::exists(target()));
            }
        }
    }
}

TEST_F(TPackageTest, UnpackThenRepackGivesTheSameBytes) {
    // Entries in the order a repack writes them, with names of every kind.
    const std::string original = imageWithHeader(imageBody({
        {"A\\1.bin", "one"},
        {"A\\b\\c", std::string(3'000'000, 'c')},  // beyond the write buffer
        {"b.bin", ""},
        {"\x95\x5C\\\xD5\x5C.bin", "0x5C trail bytes"},
        {"\xD6\xD0.txt", "gbk"},
        {"\xFF\\raw", "not gbk: kept byte for byte"},
    }));
    // Compared with == inside EXPECT_TRUE, so that a mismatch doesn't print megabytes of image.
    EXPECT_TRUE(unpackAndRepack(original) == original);
}

// Unpacking and repacking keeps what the folder tree can express. Entry order, foreign header
// bytes, the earlier of two equal names, and anything after a zero byte in a name are lost on the
// way. Dot files are unpacked but not packed again.
TEST_F(TPackageTest, ImagesFromElsewhereMayComeBackDifferent) {
    const std::string reordered = imageWithHeader(imageBody({{"b", "2"}, {"a", "1"}}));
    std::string otherHeader = imageWithHeader(imageBody({{"a", "1"}}));
    // Lies within the 64-byte header. A repack writes a header of its own, so the changed byte
    // does not return.
    otherHeader[60] = 'x';
    const struct {
        const char* what;
        std::string original;
        std::string repacked;
    } cases[] = {
        {"another entry order", reordered, imageWithHeader(imageBody({{"a", "1"}, {"b", "2"}}))},
        {"other header bytes", otherHeader, imageWithHeader(imageBody({{"a", "1"}}))},
        {"two entries with one name", imageWithHeader(imageBody({{"a", "1"}, {"a", "2"}})),
         imageWithHeader(imageBody({{"a", "2"}}))},
        {"a name beginning with a dot", imageWithHeader(imageBody({{".a", "1"}, {"b", "2"}})),
         imageWithHeader(imageBody({{"b", "2"}}))},
        {"bytes after a zero byte", imageWithHeader(imageBody({{std::string("a\0b", 3), "1"}})),
         imageWithHeader(imageBody({{"a", "1"}}))},
        {"UTF-8 that is not GBK", imageWithHeader(imageBody({{"\xE4\xB8\xAD", "1"}})),
         imageWithHeader(imageBody({{"\xD6\xD0", "1"}}))},  // 中 as UTF-8, then as GBK
    };
    // In the last case E4 B8 AD is no complete GBK text, so unpacking keeps the bytes as they are.
    // As a file name they read as 中 in UTF-8, which the repack stores as D6 D0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(unpackAndRepack(c.original) == c.repacked);
    }
}

}  // namespace
}  // namespace hxf
