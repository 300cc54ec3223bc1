#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageWriter.h"
#include "hxf/jobs/FrontEnd.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/jobs/TPackage.h"
#include "hxf/names/ImageText.h"
#include "hxf/names/StatusText.h"
#include "sys/File.h"
#include "sys/StopSignals.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;
using test::imageBody;
using test::imageWithHeader;
using test::readFile;
using test::writeFile;

std::vector<std::string> namesOf(const std::string& image) {
    std::vector<std::string> names;
    for (const auto& entry : test::entriesOf(image)) {
        names.push_back(entry.first);
    }
    return names;
}

class TPackageTest : public ::testing::Test {
protected:
    void TearDown() override { sys::File::clearWriteFault(); }

    std::string target() const { return dir / "fw.hxf"; }
    fs::path in() const { return dir.path() / "in_hxf"; }
    void put(const std::string& relative, const std::string& bytes) {
        const fs::path path = in() / relative;
        fs::create_directories(path.parent_path());
        writeFile(path, bytes);
    }
    bool repack(const FrontEnd& frontEnd) {
        TPackage worker;
        worker.setFrontEnd(frontEnd);
        worker.FileName = target();
        worker.Resume();
        worker.WaitFor();
        EXPECT_EQ(worker.FatalException(), nullptr);
        return worker.succeeded();
    }
    bool repack(const test::RecordingFrontEnd& into) { return repack(into.frontEnd()); }
    bool repack() { return repack(log); }
    // Unpacks `image` as the target, then packs the unpacked tree in its place.
    std::string unpackAndRepack(const std::string& image) {
        fs::remove_all(dir.path() / "out_hxf");
        fs::remove_all(in());
        writeFile(target(), image);
        TExtract unpack;
        log.attach(unpack);
        unpack.FileName = target();
        unpack.Resume();
        unpack.WaitFor();
        EXPECT_TRUE(unpack.succeeded());
        fs::rename(dir.path() / "out_hxf", in());
        fs::remove(target());
        EXPECT_TRUE(repack());
        return readFile(target());
    }
    // Nothing but these files lies beside in_hxf and in it.
    void expectFolderHolds(std::vector<std::string> expected) {
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(test::listFiles(dir.path()), expected);
    }

    test::TempDir dir;
    test::RecordingFrontEnd log;
};

TEST_F(TPackageTest, WorkedExample) {
    put("a", "xyz");
    EXPECT_TRUE(repack());
    const std::string image = readFile(target());
    EXPECT_EQ(image, imageWithHeader(imageBody({{"a", "xyz"}})));
    ASSERT_EQ(image.size(), 81u);
    EXPECT_EQ(image.substr(20, 12), std::string("\x51\0\0\0\xDC\x20\x7B\x79\0\0\0\0", 12));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "Adding" + target() + "打包", "Addinga打包", "打包结束,开始计算校验和.",
                  "共1个文件,3字节;映像81字节,校验和0x797B20DC", "文件关闭"}));
}

TEST_F(TPackageTest, TheCountOfFilesBytesAndTheChecksumComesBeforeTheFileIsClosed) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::string count;
    } cases[] = {
        {"the worked example", {{"a", "xyz"}}, "共1个文件,3字节;映像81字节,校验和0x797B20DC"},
        {"no file", {}, "共0个文件,0字节;映像68字节,校验和0x00000000"},
        {"a file in a folder", {{"a", "xyz"}, {"sub/b", "hello"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(in());
        fs::remove(target());
        fs::create_directories(in());
        for (const auto& [path, bytes] : c.files) {
            put(path, bytes);
        }
        test::RecordingFrontEnd caseLog;
        EXPECT_EQ(repack(caseLog), !c.files.empty());
        const std::string image = readFile(target());
        const std::string expected =
            !c.count.empty()
                ? c.count
                : text::packedCount(
                      2, 8, image.size(),
                      readLe32(reinterpret_cast<const std::uint8_t*>(image.data()) + 24));
        const auto lines = caseLog.lines();
        const auto done = std::find(lines.begin(), lines.end(), text::kPackingDone);
        ASSERT_LE(done + 3, lines.end());
        EXPECT_EQ(done[1], expected);
        EXPECT_EQ(done[2], text::kFileClosed);
    }
}

TEST_F(TPackageTest, NothingToPackNeverReplacesAnImage) {
    const std::string empty = imageWithHeader(imageBody({}));
    ASSERT_EQ(empty.size(), 68u);
    const std::string root = in().string();
    const struct {
        const char* what;
        std::function<void()> makeTree;
    } trees[] = {
        {"no in_hxf", [] {}},
        {"only hidden files and empty folders",
         [&] {
             put(".hidden", "dot file");
             put(".git/config", "below a dot folder");
             fs::create_directories(in() / "empty" / "deeper");
         }},
    };
    for (const auto& tree : trees) {
        SCOPED_TRACE(tree.what);
        fs::remove_all(in());
        tree.makeTree();
        {
            // A new target gets the image with no entries, and the warning.
            test::RecordingFrontEnd newLog;
            fs::remove(target());
            EXPECT_FALSE(repack(newLog));
            EXPECT_TRUE(fs::is_directory(in()));
            EXPECT_EQ(readFile(target()), empty);
            EXPECT_EQ(newLog.lines().back(), text::nothingToPack(root, false));
        }
        {
            // An existing image stays as it was.
            test::RecordingFrontEnd oldLog;
            writeFile(target(), "the old image");
            EXPECT_FALSE(repack(oldLog));
            EXPECT_EQ(readFile(target()), "the old image");
            EXPECT_EQ(oldLog.lines().back(), text::nothingToPack(root, true));
        }
    }
}

TEST_F(TPackageTest, EntriesInDepthFirstNameLessOrder) {
    for (const std::string name : {"sys.bin", "Zeta", "Boot.bin", "中.txt", "_under", "9digit",
                                   "Cherry", "apple", "data/x", "sys/s", "sys/deeper/Y", "sys/b"}) {
        put(name, name);
    }
    EXPECT_TRUE(repack());
    EXPECT_EQ(namesOf(readFile(target())),
              (std::vector<std::string>{"9digit", "_under", "apple", "Boot.bin", "Cherry",
                                        "data\\x", "sys\\b", "sys\\deeper\\Y", "sys\\s", "sys.bin",
                                        "Zeta", "\xD6\xD0.txt"}));
}

TEST_F(TPackageTest, EveryKindOfFileIsPacked) {
    put("empty", "");
    put("readonly", "r");
    fs::permissions(in() / "readonly", fs::perms::owner_read);
    put("昞/誠.bin", "gbk");  // both characters end in the byte 0x5C
    EXPECT_TRUE(repack());
    const auto entries = test::entriesOf(readFile(target()));
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"empty", ""}, {"readonly", "r"}, {"\x95\x5C\\\xD5\x5C.bin", "gbk"}}));
}

TEST_F(TPackageTest, ReplacesALongerImageWhole) {
    writeFile(target(), std::string(100'000, 'o'));
    put("a", "xyz");
    EXPECT_TRUE(repack());
    EXPECT_EQ(fs::file_size(target()), 81u);
    expectFolderHolds({"fw.hxf", "in_hxf/a"});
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
    EXPECT_TRUE(unpackAndRepack(original) == original);
}

TEST_F(TPackageTest, ImagesFromElsewhereMayComeBackDifferent) {
    const std::string reordered = imageWithHeader(imageBody({{"b", "2"}, {"a", "1"}}));
    std::string otherHeader = imageWithHeader(imageBody({{"a", "1"}}));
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(unpackAndRepack(c.original) == c.repacked);
    }
}

TEST_F(TPackageTest, LinksToFilesArePackedAsTheirContent) {
    put("good", "g");
    fs::create_symlink(in() / "good", in() / "link");
    EXPECT_TRUE(repack());
    EXPECT_EQ(test::entriesOf(readFile(target())),
              (std::vector<std::pair<std::string, std::string>>{{"good", "g"}, {"link", "g"}}));
}

// A path below in_hxf whose stored name has `length` bytes: folders of 200 letters, then
// a file name of what is left.
std::string pathStoredIn(std::size_t length) {
    std::string path;
    while (length > 201) {
        path += std::string(200, 'd') + "/";
        length -= 201;
    }
    return path + std::string(length, 'f');
}

TEST_F(TPackageTest, TheImageIsWrittenOnlyWhenEveryFileIsPacked) {
    const struct {
        const char* what;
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
             fs::remove_all(in());
             writeFile(in(), "a file where the folder should be");
         },
         "", std::strerror(ENOTDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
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
            const std::string expected = c.path.empty()
                                             ? text::folderUnreadable(in().string() + "/", c.reason)
                                             : text::fileError((in() / c.path).string(), c.reason);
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
            for (const std::string& line : caseLog.lines()) {
                if (text::isFailureLine(line)) {
                    failures.push_back(line);
                }
            }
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

TEST_F(TPackageTest, AnUnpackedFolderBesideAnEmptyInHxfIsNamedWithBothWaysOn) {
    const std::string out = (dir.path() / "out_hxf").string();
    const std::string hint = text::unpackedFolderBeside(
        out, in().string(), "hxfkit repack " + target() + " --from " + out);
    for (const bool unpacked : {true, false}) {
        SCOPED_TRACE(unpacked ? "out_hxf beside" : "no out_hxf");
        fs::remove_all(out);
        if (unpacked) {
            fs::create_directory(out);
            writeFile(dir.path() / "out_hxf" / "a", "x");
        }
        for (const bool oldImage : {true, false}) {
            fs::remove(target());
            if (oldImage) {
                writeFile(target(), "the old image");
            }
            test::RecordingFrontEnd caseLog;
            EXPECT_FALSE(repack(caseLog));
            const auto lines = caseLog.lines();
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines.back(), text::nothingToPack(in().string(), oldImage));
            EXPECT_EQ(std::count(lines.begin(), lines.end(), hint), unpacked ? 1 : 0);
            if (unpacked) {
                EXPECT_EQ(lines[lines.size() - 2], hint);
            }
        }
    }
}

TEST_F(TPackageTest, RunAsRootTheNewImageKeepsTheOldOnesOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root: only root may give a file to another owner";
    }
    // A user's image that only that user may read, repacked by root.
    writeFile(target(), "the old image");
    ASSERT_EQ(::chown(target().c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(target().c_str(), 0600), 0);
    put("a", "xyz");
    EXPECT_TRUE(repack());
    struct stat info {};
    ASSERT_EQ(::stat(target().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile(target()), imageWithHeader(imageBody({{"a", "xyz"}})));
}

TEST_F(TPackageTest, ANameOfTheLimitIsPacked) {
    put(pathStoredIn(400), "x");
    EXPECT_TRUE(repack());
    const auto names = namesOf(readFile(target()));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].size(), 400u);
}

TEST_F(TPackageTest, EachRealFolderIsPackedOnce) {
    // Each level holds a file and two links to the next level: followed blindly, the last
    // level would be packed 2^10 times.
    constexpr int kLevels = 10;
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
    fs::create_directory_symlink(in(), in() / "level0" / "z");  // a loop back to in_hxf
    EXPECT_TRUE(repack());
    const auto names = namesOf(readFile(target()));
    EXPECT_EQ(names.size(), kLevels + 1u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    const auto lines = log.lines();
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

TEST_F(TPackageTest, ProgressCountsTowardsTheTotal) {
    put("a", std::string(3'000'000, 'a'));  // several chunks
    put("sub/b", std::string(1000, 'b'));
    fs::create_directory_symlink(in() / "sub", in() / "again");  // packed once, counted once
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    FrontEnd withProgress = log.frontEnd();
    withProgress.progress = [&reports](std::int64_t done, std::int64_t total) {
        reports.emplace_back(done, total);
    };
    EXPECT_TRUE(repack(withProgress));
    ASSERT_GT(reports.size(), 2u);
    for (const auto& [done, total] : reports) {
        EXPECT_EQ(total, 3'001'000);
        EXPECT_LE(done, total);
    }
    EXPECT_EQ(reports.back().first, 3'001'000);
}

TEST_F(TPackageTest, AFileOrImageOf2GiBIsRefused) {
    writeFile(target(), "old");
    for (const std::int64_t size : {std::int64_t{1} << 31, (std::int64_t{1} << 31) - 10}) {
        test::RecordingFrontEnd sizeLog;
        put("huge", "");
        fs::resize_file(in() / "huge", static_cast<std::uintmax_t>(size));  // sparse
        EXPECT_FALSE(repack(sizeLog));
        const std::string expected = size == std::int64_t{1} << 31
                                         ? text::fileTooLarge((in() / "huge").string())
                                         : text::imageTooLarge(target());
        EXPECT_EQ(sizeLog.lines().back(), expected);
        EXPECT_EQ(readFile(target()), "old");
    }
}

TEST_F(TPackageTest, AFailedWriteLeavesTheOldImageAndNoTemporaryFile) {
    put("big", std::string(2'500'000, 'b'));
    put("small", "s");
    ASSERT_TRUE(repack());
    const auto imageSize = static_cast<std::int64_t>(fs::file_size(target()));
    writeFile(target(), "the old image");
    // At the first write, inside the big file, at the last bytes, at the header.
    for (const std::int64_t budget :
         {std::int64_t{0}, std::int64_t{1'500'000}, imageSize - 2, imageSize}) {
        test::RecordingFrontEnd faultLog;
        sys::File::failWritesAfter(budget);
        EXPECT_FALSE(repack(faultLog)) << budget;
        sys::File::clearWriteFault();
        EXPECT_EQ(faultLog.lines().back(), text::imageWriteFailed(target(), std::strerror(ENOSPC)))
            << budget;
        EXPECT_EQ(readFile(target()), "the old image");
        expectFolderHolds({"fw.hxf", "in_hxf/big", "in_hxf/small"});
    }
    fs::remove(target());
    sys::File::failWritesAfter(10);
    EXPECT_FALSE(repack());
    EXPECT_FALSE(fs::exists(target())) << "no image where there was none";
}

// Calls `stop` when the worker publishes its n-th line, or (with n = 0) when it first
// reports progress. Its front end is given to the worker.
class StoppingFrontEnd {
public:
    StoppingFrontEnd(std::function<void()> stop, std::size_t stopAt) {
        m_frontEnd = FrontEnd{[](const std::function<void()>& fn) { fn(); },
                              [this, stop, stopAt](const std::string& line) {
                                  lines.push_back(line);
                                  if (lines.size() == stopAt) {
                                      stop();
                                  }
                              },
                              [](const std::string&, const std::string&, const std::string&) {},
                              [this, stop, stopAt](std::int64_t, std::int64_t) {
                                  if (stopAt == 0 && !m_stopped) {
                                      m_stopped = true;
                                      stop();
                                  }
                              }};
    }
    StoppingFrontEnd(const StoppingFrontEnd&) = delete;
    StoppingFrontEnd& operator=(const StoppingFrontEnd&) = delete;
    const FrontEnd& frontEnd() const { return m_frontEnd; }
    std::vector<std::string> lines;

private:
    bool m_stopped = false;
    FrontEnd m_frontEnd;
};

TEST_F(TPackageTest, AStoppedJobLeavesTheOldImage) {
    for (int i = 0; i < 5; ++i) {
        put("file" + std::to_string(i), "data");
    }
    writeFile(target(), "the old image");
    TPackage worker;
    worker.FileName = target();
    StoppingFrontEnd stopper([&worker] { worker.Terminate(); }, 3);
    worker.setFrontEnd(stopper.frontEnd());
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.succeeded());
    EXPECT_EQ(stopper.lines.back(), text::jobStopped(target(), true));
    EXPECT_EQ(readFile(target()), "the old image");
    EXPECT_EQ(test::listFiles(dir.path()).size(), 6u);
}

// The stop signals are recorded while it lives; the previous actions come back after it.
class RecordedStopSignals {
public:
    RecordedStopSignals() {
        for (const int signal : kSignals) {
            ::sigaction(signal, nullptr, &m_saved[signal]);
        }
        sys::installStopSignals(sys::WaitingCalls::Restart);
        sys::clearStopSignal();
    }
    ~RecordedStopSignals() {
        for (const auto& [signal, action] : m_saved) {
            ::sigaction(signal, &action, nullptr);
        }
        sys::clearStopSignal();
    }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
    std::map<int, struct sigaction> m_saved;
};

TEST_F(TPackageTest, AStopSignalLeavesTheOldImageOrNothing) {
    put("big", std::string(3'000'000, 'b'));  // several chunks
    for (int i = 0; i < 3; ++i) {
        put("file" + std::to_string(i), "data");
    }
    const RecordedStopSignals signals;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        for (const std::size_t stopAt : {std::size_t{0}, std::size_t{3}}) {  // in a file, between
            for (const bool oldImage : {true, false}) {
                SCOPED_TRACE(std::string(strsignal(signal)) + " at " + std::to_string(stopAt) +
                             (oldImage ? " over an image" : " with no image"));
                sys::clearStopSignal();
                fs::remove(target());
                if (oldImage) {
                    writeFile(target(), "the old image");
                }
                TPackage worker;
                worker.FileName = target();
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
                EXPECT_EQ(test::listFiles(dir.path()).size(), oldImage ? 5u : 4u);
            }
        }
    }
}

TEST_F(TPackageTest, ASecondJobOnTheSameImageFails) {
    put("a", "xyz");
    writeFile(target(), "held");
    sys::File holder = sys::File::openRead(target());
    ASSERT_TRUE(holder.tryLockExclusive());
    EXPECT_FALSE(repack());
    EXPECT_EQ(log.lines(), std::vector<std::string>{text::imageInUse(target())});
    EXPECT_EQ(readFile(target()), "held");
    holder.close();
    EXPECT_TRUE(repack());
}

TEST_F(TPackageTest, AnUnwritableTargetIsReported) {
    TPackage worker;
    log.attach(worker);
    worker.FileName = (dir.path() / "no such folder" / "fw.hxf").string();
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.succeeded());
    EXPECT_EQ(log.lines().back().rfind("映像无法创建:", 0), 0u);
}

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
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, target().c_str(), sizeof address.sun_path - 1);
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(fd);
         },
         fs::file_type::socket, "是套接字,不是普通文件"},
        {"a device node",
         [&] {
             if (::mknod(target().c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                 fs::create_symlink("/dev/null", target());  // without the right to make one
             }
         },
         fs::file_type::character, "是设备,不是普通文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingFrontEnd caseLog;
        fs::remove_all(target());
        c.make();
        EXPECT_FALSE(repack(caseLog));
        EXPECT_EQ(caseLog.lines(),
                  std::vector<std::string>{text::imageCreateFailed(target(), c.reason)});
        EXPECT_EQ(fs::status(target()).type(), c.type);
        expectFolderHolds({"in_hxf/a"});
    }
}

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

TEST_F(TPackageTest, OneJobAtATimeWritesIntoAFolderAndLeavesNothingAtTheName) {
    put("a", "xyz");
    {
        ImageWriter other(dir / "other.hxf");
        EXPECT_FALSE(fs::exists(dir / "other.hxf")) << "no placeholder at the new image's name";
        EXPECT_FALSE(repack());
        EXPECT_EQ(log.lines(), std::vector<std::string>{text::folderInUse(dir.path().string())});
        EXPECT_FALSE(fs::exists(target()));
    }
    EXPECT_TRUE(repack());
}

TEST(ImageWriter, ASourceThatEndsEarlyKeepsTheImageWellFormed) {
    test::TempDir dir;
    // The data length is still in the write buffer, or already on the disk, when it is mended.
    for (const std::size_t size : {std::size_t{5}, std::size_t{3'000'000}}) {
        const std::string data(size, 'd');
        writeFile(dir / "source", data);
        sys::File source = sys::File::openRead(dir / "source");
        ImageWriter image(dir / "fw.hxf");
        const std::uint8_t header[64] = {};
        image.append(header, sizeof header);
        image.appendLe32(4);
        image.append("name", 4);
        image.append(" ", 1);
        const std::int64_t lengthAt = image.size();
        image.appendLe32(static_cast<std::uint32_t>(size + 10));  // the source claimed more
        EXPECT_EQ(image.appendFrom(source, size + 10), size);
        image.patchLe32(lengthAt, static_cast<std::uint32_t>(size));
        image.appendLe32(0);
        image.commit();
        EXPECT_TRUE(readFile(dir / "fw.hxf") == imageWithHeader(imageBody({{"name", data}})))
            << "size " << size;
    }
}

}  // namespace
}  // namespace hxf
