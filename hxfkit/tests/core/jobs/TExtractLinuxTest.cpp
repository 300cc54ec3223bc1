// Unpack's cases that only Linux can set up: links on disk, FIFOs, stop signals, a read-only
// mount, and names with control bytes (which Windows refuses).
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TExtractFixture.h"

namespace hxf {
namespace {

// Entries whose folders pass through a link are refused with a line naming the link, and the
// unpack goes on to the next entry. A link in the place of the file itself is replaced by a
// regular file.
TEST_F(TExtractTest, NoLinkOnDiskIsFollowed) {
    // A folder outside out_hxf that links below it point to.
    const fs::path victim = dir.path() / "victim";
    fs::create_directories(victim);
    writeFile(victim / "keep.txt", "the victim's own");
    fs::create_directories(out() / "a");
    fs::create_directory_symlink("../victim", out() / "sub");
    // This link sits one folder deeper than the others, so it needs one more ".." to reach the
    // same victim folder.
    fs::create_directory_symlink("../../victim", out() / "a" / "deep");
    fs::create_symlink("../victim/keep.txt", out() / "keep.txt");
    const struct {
        std::string name;
        std::string link;  // the link the entry meets, relative to out_hxf; empty: none
    } cases[] = {
        {"sub\\keep.txt", "sub"},        {"sub\\new\\file", "sub"}, {"a\\deep\\keep.txt", "a/deep"},
        {"a\\..\\sub\\keep.txt", "sub"}, {"keep.txt", ""},  // a link at the file's own path is
                                                            // replaced, not written through
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& c : cases) {
        entries.emplace_back(c.name, "from the image");
    }
    // Comes after the refused entries, to show that they do not end the unpack although they make
    // its result false.
    entries.emplace_back("after", "still unpacked");
    EXPECT_FALSE(unpackBytes(imageWithHeader(imageBody(entries))));

    EXPECT_EQ(test::listFiles(victim), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(readFile(victim / "keep.txt"), "the victim's own");
    EXPECT_FALSE(fs::is_symlink(out() / "keep.txt"));
    EXPECT_EQ(readFile(out() / "keep.txt"), "from the image");
    EXPECT_EQ(readFile(out() / "after"), "still unpacked");
    const auto lines = log.lines();
    for (const auto& c : cases) {
        if (c.link.empty()) {
            continue;
        }
        // The line shows the entry's path with its backslashes turned but its ".." kept:
        // a\..\sub\keep.txt appears as a/../sub/keep.txt, while the link named is sub. The target
        // is read back from the link, so this also needs the link to be still in place.
        const std::string line =
            text::linkInWay(outPath(std::regex_replace(c.name, std::regex("\\\\"), "/")),
                            outPath(c.link), fs::read_symlink(out() / c.link).string());
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
}

TEST_F(TExtractTest, AnOutputFolderThatIsALinkOrNoFolderIsNotUsed) {
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const struct {
        std::string what;
        std::function<void()> make;
        std::string line;
    } cases[] = {
        {"a link", [&] { fs::create_directory_symlink(elsewhere, out()); },
         text::outputFolderIsLink(out().string(), elsewhere.string())},
        {"a dangling link", [&] { fs::create_symlink("nowhere", out()); },
         text::outputFolderIsLink(out().string(), "nowhere")},
        {"a file", [&] { writeFile(out(), "a file"); },
         text::outputFolderUnusable(out().string(), std::strerror(ENOTDIR))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // fs::remove deletes a link itself and not what it points to, so elsewhere outlives the
        // first case. In the first round there is nothing to remove, which is no error.
        fs::remove(out());
        c.make();
        test::RecordingFrontEnd caseLog;
        EXPECT_FALSE(unpackBytes(imageWithHeader(imageBody({{".bashrc", "evil"}})), caseLog));
        // This is the whole log: an unusable output folder ends the job before the first entry,
        // without counts or a closing line.
        EXPECT_EQ(caseLog.lines(), std::vector<std::string>{c.line});
        EXPECT_TRUE(fs::is_empty(elsewhere));
        // Creating a file or folder through the dangling link could have brought its target into
        // being.
        EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    }
}

TEST_F(TExtractTest, OnlyARegularFileIsUnpacked) {
    const fs::path images = dir.path() / "images";
    fs::create_directories(images / "folder.hxf");
    // A plain open for reading waits on a FIFO that has no writer, and /dev/zero never ends, so a
    // worker that accepted either would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo((images / "fifo.hxf").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", images / "zero.hxf");
    for (const std::string name : {"folder.hxf", "fifo.hxf", "zero.hxf"}) {
        SCOPED_TRACE(name);
        test::RecordingFrontEnd caseLog;
        TExtract worker;
        caseLog.attach(worker);
        worker.FileName = (images / name).string();
        worker.Resume();
        worker.WaitFor();
        EXPECT_FALSE(worker.succeeded());
        EXPECT_EQ(worker.outcome().ending(), Ending::Failed);
        EXPECT_NE(worker.outcome().message().find("not a regular file"), std::string::npos);
        // The refusal comes as one message box and no status line, and before the output folder
        // next to the image is made.
        EXPECT_TRUE(caseLog.lines().empty());
        EXPECT_EQ(caseLog.messageBoxes().size(), 1u);
        EXPECT_FALSE(fs::exists(images / "out_hxf"));
    }
}

// A carriage return, newline or escape sequence in a stored name must not reach the log raw. The
// second name, printed as it is, would put a forged "解包完成" on a line of its own.
TEST_F(TExtractTest, ControlCharactersInNamesAreEscapedInTheLinesOnly) {
    const struct {
        std::string stored;
        std::string shown;  // below out_hxf
    } cases[] = {
        {"autorun.sh\r\x1b[2K", "autorun.sh\\x0d\\x1b[2K"},
        {"x\n\xBD\xE2\xB0\xFC\xCD\xEA\xB3\xC9", "x\\x0a解包完成"},  // GBK
        {"raw\x85\xFF\x07", "raw\\x85\\xff\\x07"},                  // not GBK
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& c : cases) {
        entries.emplace_back(c.stored, "data");
    }
    entries.emplace_back("..\\\x1b[1A", "refused");
    EXPECT_FALSE(unpackBytes(imageWithHeader(imageBody(entries))));
    const auto lines = log.lines();
    // Three paths, the refused name, the bad length of the end marker, the counts and the closing
    // line: 3 + 4 = 7.
    ASSERT_EQ(lines.size(), std::size(cases) + 4);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lines[i], outPath(cases[i].shown));
    }
    EXPECT_EQ(lines[std::size(cases)], text::nameRefused("..\\\\x1b[1A"));
    // The files keep their names.
    EXPECT_EQ(readFile(out() / "autorun.sh\r\x1b[2K"), "data");
    // On disk the GBK part of the name is UTF-8 and the newline is a real one.
    EXPECT_EQ(readFile(out() / "x\n解包完成"), "data");
    EXPECT_EQ(readFile(out() / "raw\x85\xFF\x07"), "data");
}

// Raises a stop signal when a chosen line is published (with no line: once the first entry
// is done), as a user pressing Ctrl-C then would; its front end is given to the worker.
class StopAtLine {
public:
    // The old handler is saved before installStopSignals replaces it, so the destructor can put it
    // back. Clearing the recorded signal keeps one from an earlier round from stopping the new
    // worker at its start.
    StopAtLine(std::string line, int signal) {
        sigaction(signal, nullptr, &m_saved);
        m_signal = signal;
        sys::installStopSignals(sys::WaitingCalls::Restart);
        sys::clearStopSignal();
        FrontEnd& recording = m_frontEnd;
        // Runs the call at once in the thread that asks for it. As raise() returns after the
        // handler has run in that same thread, the stop is already recorded when the worker goes
        // on, and the test does not depend on timing.
        recording.synchronize = [](const std::function<void()>& fn) { fn(); };
        recording.statusLog = [this, line](const std::string& shown) {
            lines.push_back(shown);
            if (!line.empty() && shown == line) {
                ::raise(m_signal);
            }
        };
        recording.messageBox = [](const std::string&, const std::string&, const std::string&) {};
        if (line.empty()) {
            recording.progress = [this](std::int64_t, std::int64_t) { ::raise(m_signal); };
        }
    }
    ~StopAtLine() {
        sigaction(m_signal, &m_saved, nullptr);
        sys::clearStopSignal();
    }
    // The front end's functions hold a pointer to this object, so a copy would still write its
    // lines into the original. For the same reason a StopAtLine is declared before the worker that
    // uses it and so outlives it.
    StopAtLine(const StopAtLine&) = delete;
    StopAtLine& operator=(const StopAtLine&) = delete;
    const FrontEnd& frontEnd() const { return m_frontEnd; }
    std::vector<std::string> lines;

private:
    int m_signal;
    // The word struct is needed because sigaction is also the name of a function, which would hide
    // the type.
    struct sigaction m_saved {};
    FrontEnd m_frontEnd;
};

TEST_F(TExtractTest, AStopSignalLeavesNoHalfFile) {
    // Larger than the copy buffer, so data are still to be written when the signal raised at the
    // file's line is noticed.
    const std::string big = randomBytes(3'000'000, 4);
    writeFile(image(), imageWithHeader(imageBody({{"done", "whole"}, {"big", big}, {"c", "3"}})));
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        StopAtLine stopper(outPath("big"), signal);
        TExtract worker;
        worker.setFrontEnd(stopper.frontEnd());
        worker.FileName = image();
        worker.Resume();
        worker.WaitFor();
        EXPECT_EQ(worker.outcome().ending(), Ending::Stopped);
        // The number of the signal stays recorded after the worker has ended, so a caller can
        // still tell which one stopped it.
        EXPECT_EQ(sys::stopSignal(), signal);
        ASSERT_FALSE(stopper.lines.empty());
        // A stopped unpack ends with this line; neither the counts nor the closing line follow.
        EXPECT_EQ(stopper.lines.back(), text::unpackStoppedInFile(outPath("big")));
        EXPECT_EQ(readFile(out() / "done"), "whole");
        // The file being written is gone (the earlier one it replaced with it), and
        // nothing after it is made.
        EXPECT_EQ(test::listFiles(out()), std::vector<std::string>{"done"});
    }
    // Between two files, nothing is half written.
    StopAtLine between("", SIGTERM);
    TExtract worker;
    worker.setFrontEnd(between.frontEnd());
    worker.FileName = image();
    worker.Resume();
    worker.WaitFor();
    // Here the last line names the image, whereas a stop inside a file names that file.
    EXPECT_EQ(between.lines.back(), text::unpackStopped(image()));
    EXPECT_EQ(readFile(out() / "done"), "whole");
}

TEST_F(TExtractTest, AnOutputFolderThatCannotBeMadeGivesTheReasonOfTheMaking) {
    // A folder in which nothing can be made: read-only for root, no write permission else.
    const fs::path locked = dir.path() / "locked";
    fs::create_directories(locked);
    // Root passes permission checks, so taking away the write permission would not stop it; a
    // read-only mount does.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mount("tmpfs", locked.c_str(), "tmpfs", MS_RDONLY, "size=16k"), 0)
            << std::strerror(errno);
    } else {
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    }
    writeFile(image(), imageWithHeader(imageBody({{"a", "1"}})));
    test::RecordingFrontEnd lockedLog;
    TExtract worker;
    lockedLog.attach(worker);
    worker.FileName = image();
    worker.setOutputFolder((locked / "out").string());
    worker.Resume();
    worker.WaitFor();
    // The folder is made usable again before the checks, so that the temporary folder can be
    // removed whatever they find.
    if (root) {
        ::umount2(locked.c_str(), MNT_DETACH);
    } else {
        fs::permissions(locked, fs::perms::owner_all);
    }
    EXPECT_FALSE(worker.succeeded());
    // The expected reason is that of the failed creation: EROFS from the read-only mount for root,
    // EACCES from the permissions for other users. A later "no such file" about the absent folder
    // would hide it.
    EXPECT_EQ(lockedLog.lines(),
              std::vector<std::string>{text::outputFolderUnusable(
                  (locked / "out").string(), std::strerror(root ? EROFS : EACCES))});
}

// The user's file is on disk before the unpack and differs from the entry, so it is an edit to be
// kept. When the stop comes, the half-written replacement must go and the edit must return to its
// own name, not stay below .kept.
TEST_F(TExtractTest, AStopInAFileThatReplacesAnEditPutsTheEditBack) {
    const std::string big = randomBytes(3'000'000, 5);
    writeFile(image(), imageWithHeader(imageBody({{"big", big}})));
    fs::create_directories(out());
    writeFile(outPath("big"), "the user's edit");
    StopAtLine stopper(outPath("big"), SIGINT);
    TExtract worker;
    worker.setFrontEnd(stopper.frontEnd());
    worker.FileName = image();
    worker.Resume();
    worker.WaitFor();
    EXPECT_EQ(worker.outcome().ending(), Ending::Stopped);
    EXPECT_EQ(stopper.lines.back(), text::unpackStoppedInFile(outPath("big")));
    EXPECT_EQ(readFile(out() / "big"), "the user's edit");
    EXPECT_EQ(test::listFiles(out()), std::vector<std::string>{"big"});
    EXPECT_FALSE(fs::exists(out() / ".kept")) << "nothing of the keeping stays";
}

// Splitting a stored name at each 0x5C byte would cut two-byte GBK characters in half, so the
// split has to respect them. A name that is not GBK keeps its raw bytes, which Linux accepts in
// file names.
TEST_F(TExtractTest, GbkNamesBecomeUtf8Paths) {
    EXPECT_TRUE(unpackBytes(imageWithHeader(imageBody({
        {"\xD6\xD0\\\x95\x5C.bin", "gbk"},  // 中\昞.bin: the 0x5C of 昞 makes no folder
        {"\xFF\\raw", "not gbk"},
    }))));
    EXPECT_EQ(readFile(outPath("中/昞.bin")), "gbk");
    EXPECT_EQ(readFile(outPath("\xFF/raw")), "not gbk");
    EXPECT_EQ(log.lines()[0], outPath("中/昞.bin"));
}

// A forward slash stays in the path but creates no folder, so slash/file.bin fails for want of its
// parent. A name that ends in a backslash creates its folder and then fails, as no file can be
// made under the path dir/.
TEST_F(TExtractTest, FoldersComeFromBackslashesOnly) {
    EXPECT_FALSE(unpackBytes(imageWithHeader(imageBody({
        {"sub\\deeper\\file.bin", "deep"},
        {"slash/file.bin", "no folder"},
        {"dir\\", "names a folder"},
        {"after", "still read"},
    }))));
    EXPECT_EQ(readFile(outPath("sub/deeper/file.bin")), "deep");
    EXPECT_FALSE(fs::exists(out() / "slash"));
    EXPECT_TRUE(fs::is_directory(out() / "dir"));
    EXPECT_EQ(readFile(outPath("after")), "still read");
    const auto lines = log.lines();
    // Four path lines, two failures, the bad length of the end marker, the counts and the closing
    // line make nine.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], outPath("slash/file.bin"));
    // rfind with position 0 tests for a prefix, which leaves the system's own reason after the
    // last colon open.
    EXPECT_EQ(lines[2].rfind("文件创建失败:" + outPath("slash/file.bin") + ":", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], outPath("dir/"));
    EXPECT_EQ(lines[4].rfind("文件创建失败:" + outPath("dir/") + ":", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5], outPath("after"));
    // Two files written, sub/deeper/file.bin and after, and two failed.
    EXPECT_EQ(lines[7], counts(2, 2));
}

}  // namespace
}  // namespace hxf
