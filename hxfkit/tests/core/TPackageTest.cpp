/*
 * Runs whole repack jobs in a temporary folder and checks the image bytes, the published lines and
 * the files left behind. A test fills in_hxf, the job packs that folder into fw.hxf beside it, and
 * the result is read back from disk. The log and the write fault are shared with the worker, so a
 * job is waited for before either is looked at or changed. The ImageWriter test at the end works
 * without a job and patches an entry's length by hand.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "File.h"
#include "FrontEnd.h"
#include "ImageWriter.h"
#include "StatusText.h"
#include "TExtract.h"
#include "TPackage.h"
#include "TestSupport.h"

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
    // The write fault is static state of File. One left set, by a test that ends with it armed or
    // stops at a failed assertion, would break writes in the tests that follow.
    void TearDown() override { File::clearWriteFault(); }

    std::string target() const { return dir / "fw.hxf"; }
    fs::path in() const { return dir.path() / "in_hxf"; }
    void put(const std::string& relative, const std::string& bytes) {
        const fs::path path = in() / relative;
        fs::create_directories(path.parent_path());
        writeFile(path, bytes);
    }
    // Runs one job to its end. False means the job reported a failure itself; an exception that
    // escaped the worker is a test failure of its own.
    bool repack() {
        TPackage worker;
        worker.FileName = target();
        worker.Resume();
        worker.WaitFor();
        EXPECT_EQ(worker.FatalException(), nullptr);
        return worker.succeeded();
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
    // 64 header bytes, then 4 + 1 + 1 + 4 + 3 for the entry (name length, name, spacer, data
    // length, data) and 4 for the end marker.
    ASSERT_EQ(image.size(), 81u);
    // From offset 20 the header holds the image size, 0x51 = 81, then the checksum 0x797B20DC,
    // both low byte first, then four zero bytes.
    EXPECT_EQ(image.substr(20, 12), std::string("\x51\0\0\0\xDC\x20\x7B\x79\0\0\0\0", 12));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Adding" + target() + "打包", "Addinga打包",
                                                     "打包结束,开始计算校验和.", "文件关闭"}));
}

TEST_F(TPackageTest, NoFilesGiveTheEmptyImage) {
    const std::string empty = imageWithHeader(imageBody({}));
    ASSERT_EQ(empty.size(), 68u);
    EXPECT_TRUE(repack());  // in_hxf missing: it is made
    EXPECT_TRUE(fs::is_directory(in()));
    EXPECT_EQ(readFile(target()), empty);

    // Dot files, files below a dot folder and empty folders add no entries, so the image stays at
    // the same 68 bytes.
    put(".hidden", "dot file");
    put(".git/config", "below a dot folder");
    fs::create_directories(in() / "empty" / "deeper");
    EXPECT_TRUE(repack());
    EXPECT_EQ(readFile(target()), empty);
}

TEST_F(TPackageTest, EntriesInDepthFirstNameLessOrder) {
    // Letters compare in lower case: the underscore (0x5F) sorts before a (0x61), though it would
    // follow an upper-case Z (0x5A). The folder sys comes before sys.bin because whole path parts
    // are compared, not the joined paths.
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
    // Of the three 0x5C bytes in the stored name only the middle one is a separator, so the name
    // must be taken apart by characters, not by bytes.
    const auto entries = test::entriesOf(readFile(target()));
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"empty", ""}, {"readonly", "r"}, {"\x95\x5C\\\xD5\x5C.bin", "gbk"}}));
}

TEST_F(TPackageTest, ReplacesALongerImageWhole) {
    // The old image is far longer than the new one, so a write over it in place without cutting it
    // would leave a tail and a size above 81.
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
    writeFile(target(), original);
    TExtract unpack;
    unpack.FileName = target();
    unpack.Resume();
    unpack.WaitFor();
    ASSERT_TRUE(unpack.succeeded());
    // Repack reads in_hxf beside its target, so the unpacked folder takes that name. The image is
    // then removed, so the bytes compared can only come from the repack.
    fs::rename(dir.path() / "out_hxf", in());
    fs::remove(target());
    EXPECT_TRUE(repack());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of data.
    EXPECT_TRUE(readFile(target()) == original);
}

TEST_F(TPackageTest, FilesThatCannotBePackedAreNamed) {
    put("good", "g");
    put("smile😀.bin", "GBK has no such character");
    ASSERT_EQ(::mkfifo((in() / "pipe").c_str(), 0666), 0);
    fs::create_symlink(in() / "good", in() / "link");
    fs::create_symlink("missing", in() / "dangling");
    // A link back to the folder that holds it: following it would never end.
    fs::create_directory_symlink(in(), in() / "loop");
    EXPECT_FALSE(repack());
    // The job fails, yet still writes an image of what it could pack. A link to a regular file is
    // packed under the link's name with the data of its target.
    EXPECT_EQ(test::entriesOf(readFile(target())),
              (std::vector<std::pair<std::string, std::string>>{{"good", "g"}, {"link", "g"}}));
    const auto lines = log.lines();
    for (const std::string name : {"smile😀.bin", "pipe", "dangling"}) {
        const std::string start = "文件错误:" + (in() / name).string() + ":";
        // rfind from position 0 is a prefix test, so each file must be named in exactly one error
        // line, whatever reason follows.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(start, 0) == 0; }),
                  1)
            << name;
    }
    EXPECT_EQ(lines.back(), "文件关闭");
}

TEST_F(TPackageTest, AFileOrImageOf2GiBIsRefused) {
    writeFile(target(), "old");
    // The first size is too large for a file. The second fits, but the header, the entry's 13
    // bytes of fields and the end marker add 81, which makes an image of 2^31 + 71 bytes.
    for (const std::int64_t size : {std::int64_t{1} << 31, (std::int64_t{1} << 31) - 10}) {
        test::RecordingFrontEnd sizeLog;
        put("huge", "");
        fs::resize_file(in() / "huge", static_cast<std::uintmax_t>(size));  // sparse
        EXPECT_FALSE(repack());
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
    // A run without a fault measures the image, so that the budgets below can be placed relative
    // to its end.
    ASSERT_TRUE(repack());
    const auto imageSize = static_cast<std::int64_t>(fs::file_size(target()));
    writeFile(target(), "the old image");
    // At the first write, inside the big file, at the last bytes, at the header.
    for (const std::int64_t budget :
         {std::int64_t{0}, std::int64_t{1'500'000}, imageSize - 2, imageSize}) {
        test::RecordingFrontEnd faultLog;
        // The budget counts bytes written. With a budget of the full image size the body goes
        // through and the failure comes when the header is written again at the end.
        File::failWritesAfter(budget);
        EXPECT_FALSE(repack()) << budget;
        File::clearWriteFault();
        EXPECT_EQ(faultLog.lines().back(), text::imageWriteFailed(target(), std::strerror(ENOSPC)))
            << budget;
        EXPECT_EQ(readFile(target()), "the old image");
        expectFolderHolds({"fw.hxf", "in_hxf/big", "in_hxf/small"});
    }
    fs::remove(target());
    // Left armed at the end of the test; TearDown clears it.
    File::failWritesAfter(10);
    EXPECT_FALSE(repack());
    EXPECT_FALSE(fs::exists(target())) << "no image where there was none";
}

// Stops the worker when it publishes its n-th line.
class StoppingFrontEnd {
public:
    // The callbacks keep references to this object and to the worker, so both must outlive the
    // job. The line is stored before the count is checked, so the n-th line is itself recorded.
    StoppingFrontEnd(TThread& worker, std::size_t stopAt) {
        installFrontEnd(FrontEnd{[](const std::function<void()>& fn) { fn(); },
                                 [this, &worker, stopAt](const std::string& line) {
                                     lines.push_back(line);
                                     if (lines.size() == stopAt) {
                                         worker.Terminate();
                                     }
                                 },
                                 [](const std::string&, const std::string&, const std::string&) {},
                                 {}});
    }
    std::vector<std::string> lines;
};

TEST_F(TPackageTest, AStoppedJobLeavesTheOldImage) {
    for (int i = 0; i < 5; ++i) {
        put("file" + std::to_string(i), "data");
    }
    writeFile(target(), "the old image");
    TPackage worker;
    worker.FileName = target();
    // The first line names the image and one line follows for each file, so the third comes at the
    // second of five files, with work still to do.
    StoppingFrontEnd stopper(worker, 3);
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.succeeded());
    EXPECT_EQ(stopper.lines.back(), text::jobStopped(target()));
    EXPECT_EQ(readFile(target()), "the old image");
    // Five input files and the old image: no temporary file remains.
    EXPECT_EQ(test::listFiles(dir.path()).size(), 6u);
}

TEST_F(TPackageTest, ASecondJobOnTheSameImageFails) {
    put("a", "xyz");
    writeFile(target(), "held");
    File holder = File::openRead(target());
    ASSERT_TRUE(holder.tryLockExclusive());
    EXPECT_FALSE(repack());
    // This single line shows that the job gives up on the lock before it adds anything.
    EXPECT_EQ(log.lines(), std::vector<std::string>{text::imageInUse(target())});
    EXPECT_EQ(readFile(target()), "held");
    holder.close();
    EXPECT_TRUE(repack());
}

TEST_F(TPackageTest, AnUnwritableTargetIsReported) {
    TPackage worker;
    worker.FileName = (dir.path() / "no such folder" / "fw.hxf").string();
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.succeeded());
    EXPECT_EQ(log.lines().back().rfind("映像无法创建:", 0), 0u);
}

TEST(ImageWriter, ASourceThatEndsEarlyKeepsTheImageWellFormed) {
    test::TempDir dir;
    // The data length is still in the write buffer, or already on the disk, when it is mended.
    for (const std::size_t size : {std::size_t{5}, std::size_t{3'000'000}}) {
        const std::string data(size, 'd');
        writeFile(dir / "source", data);
        File source = File::openRead(dir / "source");
        ImageWriter image(dir / "fw.hxf");
        const std::uint8_t header[64] = {};
        image.append(header, sizeof header);
        image.appendLe32(4);
        image.append("name", 4);
        image.append(" ", 1);
        // The size so far is the offset of the next field: 64 + 4 + 4 + 1 = 73 here. It must be
        // taken before the length is appended.
        const std::int64_t lengthAt = image.size();
        image.appendLe32(static_cast<std::uint32_t>(size + 10));  // the source claimed more
        EXPECT_EQ(image.appendFrom(source, size + 10), size);
        image.patchLe32(lengthAt, static_cast<std::uint32_t>(size));
        image.appendLe32(0);
        image.commit();
        // Only zeros were appended as the header, so the writer must have filled it in, with a
        // checksum that counts the patched length and not the first one.
        EXPECT_TRUE(readFile(dir / "fw.hxf") == imageWithHeader(imageBody({{"name", data}})))
            << "size " << size;
    }
}

}  // namespace
}  // namespace hxf
