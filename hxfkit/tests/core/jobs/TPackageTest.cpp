/*
 * Runs whole repack jobs on small trees and compares the image bytes, the recorded lines and the
 * files left in the folder. Each test fills in_hxf through the fixture, runs the worker to its end
 * and only then looks at the results. The successful runs pin down layout, entry order and size
 * limits. The failing ones, brought on by write faults, locks, oversized files or a stop, check
 * that an old image survives and no stray file remains. The last test drives ImageWriter directly,
 * without a job.
 */
#include "TPackageFixture.h"

namespace hxf {
namespace {

// The 81 bytes are a 64-byte header, 4 for the name length, 1 for "a", 1 for a space, 4 for the
// data length, 3 for "xyz" and 4 zero bytes that end the entries.
TEST_F(TPackageTest, WorkedExample) {
    put("a", "xyz");
    EXPECT_TRUE(repack());
    const std::string image = readFile(target());
    EXPECT_EQ(image, imageWithHeader(imageBody({{"a", "xyz"}})));
    ASSERT_EQ(image.size(), 81u);
    // Little-endian image size, 0x51 = 81, then the checksum 0x797B20DC. The body's little-endian
    // words add up to it: 0x00000001 + 0x00032061 + 0x79780000 + 0x0000007A. The explicit length
    // 12 keeps the zero bytes in the string.
    EXPECT_EQ(image.substr(20, 12), std::string("\x51\0\0\0\xDC\x20\x7B\x79\0\0\0\0", 12));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "Adding" + target() + "打包", "Addinga打包", "打包结束,开始计算校验和.",
                  "共1个文件,3字节;映像81字节,校验和0x797B20DC", "文件关闭"}));
}

// An empty count means that the expected line is worked out from the image itself. Without files
// the image is 64 + 4 = 68 bytes.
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
        // Needed for the case without files, where no put would create in_hxf.
        fs::create_directories(in());
        for (const auto& [path, bytes] : c.files) {
            put(path, bytes);
        }
        test::RecordingFrontEnd caseLog;
        // With nothing to pack the job reports failure, although it still writes the empty image
        // and its count line.
        EXPECT_EQ(repack(caseLog), !c.files.empty());
        const std::string image = readFile(target());
        // Two files with 3 + 5 = 8 bytes. The checksum is read from offset 24 of the header, right
        // after the image size.
        const std::string expected =
            !c.count.empty()
                ? c.count
                : text::packedCount(
                      2, 8, image.size(),
                      readLe32(reinterpret_cast<const std::uint8_t*>(image.data()) + 24));
        const auto lines = caseLog.lines();
        const auto done = std::find(lines.begin(), lines.end(), text::kPackingDone);
        // Makes sure that two more lines follow the end of packing before they are indexed.
        ASSERT_LE(done + 3, lines.end());
        EXPECT_EQ(done[1], expected);
        EXPECT_EQ(done[2], text::kFileClosed);
    }
}

// An empty image may be created where there was none, but must not overwrite an existing one.
// Either way the job fails and its last line tells which of the two happened.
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
             // Names beginning with a dot are skipped, files and folders alike, and empty folders
             // give no entry, so this tree counts as empty.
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
            // Holds for the case without in_hxf too: the job creates the missing folder.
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

// Names are compared folder by folder with letters folded to lower case. Folding to upper case
// would put _under after Zeta. Comparing whole stored paths would put sys.bin before sys\b, as a
// dot sorts below a backslash, while here the folder sys comes first with all it holds.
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

// 100,000 old bytes against 81 new ones: no tail of the longer image may remain.
TEST_F(TPackageTest, ReplacesALongerImageWhole) {
    writeFile(target(), std::string(100'000, 'o'));
    put("a", "xyz");
    EXPECT_TRUE(repack());
    EXPECT_EQ(fs::file_size(target()), 81u);
    expectFolderHolds({"fw.hxf", "in_hxf/a"});
}

// Someone who unpacked but never moved the result to in_hxf gets a hint naming both folders and a
// ready command. It appears once, just before the closing line, and only when out_hxf exists.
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

// The separator counts towards the limit: 200 + 1 + 199 = 400 bytes.
TEST_F(TPackageTest, ANameOfTheLimitIsPacked) {
    put(pathStoredIn(400), "x");
    EXPECT_TRUE(repack());
    const auto names = namesOf(readFile(target()));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].size(), 400u);
}

// The first size, 2^31, is too large as a file. The second, 2^31 - 10, passes as a file, but the
// 81 bytes of header, name and length fields around it push the image past 2^31.
TEST_F(TPackageTest, AFileOrImageOf2GiBIsRefused) {
    writeFile(target(), "old");
    for (const std::int64_t size : {std::int64_t{1} << 31, (std::int64_t{1} << 31) - 10}) {
        test::RecordingFrontEnd sizeLog;
        put("huge", "");
        // Only the length is set, so the test takes no real disk space.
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
    // A successful run supplies the exact image size from which the later fault points are
    // derived.
    const auto imageSize = static_cast<std::int64_t>(fs::file_size(target()));
    writeFile(target(), "the old image");
    // At the first write, inside the big file, at the last bytes, at the header.
    for (const std::int64_t budget :
         {std::int64_t{0}, std::int64_t{1'500'000}, imageSize - 2, imageSize}) {
        test::RecordingFrontEnd faultLog;
        sys::File::failWritesAfter(budget);
        EXPECT_FALSE(repack(faultLog)) << budget;
        sys::File::clearWriteFault();
        // The injected fault looks like a full disk, hence ENOSPC as the reason.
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

TEST_F(TPackageTest, AStoppedJobLeavesTheOldImage) {
    for (int i = 0; i < 5; ++i) {
        put("file" + std::to_string(i), "data");
    }
    writeFile(target(), "the old image");
    // The worker is stopped from within its own third line. It is declared before the stopper
    // because the callback refers to it, and WaitFor returns before either is destroyed.
    TPackage worker;
    worker.FileName = target();
    StoppingFrontEnd stopper([&worker] { worker.Terminate(); }, 3);
    worker.setFrontEnd(stopper.frontEnd());
    worker.Resume();
    worker.WaitFor();
    EXPECT_FALSE(worker.succeeded());
    EXPECT_EQ(stopper.lines.back(), text::jobStopped(target(), true));
    EXPECT_EQ(readFile(target()), "the old image");
    // Five input files and the old image, with no temporary file.
    EXPECT_EQ(test::listFiles(dir.path()).size(), 6u);
}

TEST_F(TPackageTest, ASecondJobOnTheSameImageFails) {
    put("a", "xyz");
    writeFile(target(), "held");
    // The lock on the old image marks it as in use. The job must give up before adding a file, and
    // must succeed once the holder is closed.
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
    // Only the start of the line is compared; the rest depends on the reason for the failure.
    EXPECT_EQ(log.lines().back().rfind("映像无法创建:", 0), 0u);
}

TEST_F(TPackageTest, OneJobAtATimeWritesIntoAFolderAndLeavesNothingAtTheName) {
    put("a", "xyz");
    {
        // The writer claims the whole folder while it lives, so a job for a different image name
        // in it is refused as well. Leaving the block without a commit releases the claim.
        ImageWriter other(dir / "other.hxf");
        EXPECT_FALSE(fs::exists(dir / "other.hxf")) << "no placeholder at the new image's name";
        EXPECT_FALSE(repack());
        EXPECT_EQ(log.lines(), std::vector<std::string>{text::folderInUse(dir.path().string())});
        EXPECT_FALSE(fs::exists(target()));
    }
    EXPECT_TRUE(repack());
}

// A file may shrink between being measured and being read. The stored length must then be
// corrected to what was really copied, or the entries after it could not be found.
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
        // The offset is taken before the length is appended, so it points at the field itself: 64
        // + 4 + 4 + 1 = 73.
        const std::int64_t lengthAt = image.size();
        image.appendLe32(static_cast<std::uint32_t>(size + 10));  // the source claimed more
        EXPECT_EQ(image.appendFrom(source, size + 10), size);
        // The length bytes are part of the checksummed body, so the checksum has to follow this
        // change as well. The comparison with a complete image below covers both.
        image.patchLe32(lengthAt, static_cast<std::uint32_t>(size));
        image.appendLe32(0);
        image.commit();
        EXPECT_TRUE(readFile(dir / "fw.hxf") == imageWithHeader(imageBody({{"name", data}})))
            << "size " << size;
    }
}

}  // namespace
}  // namespace hxf
