// Which status lines report a failure or a refusal.
#include <gtest/gtest.h>

#include "hxf/names/StatusText.h"

namespace hxf {
namespace {

TEST(StatusText, TheCountLineGivesTheChecksumInEightUpperCaseHexDigits) {
    // The 81 bytes fit one file of 3 bytes with a name of one letter: 64 for the header, 13 for
    // the entry and 4 for the end marker. Without files 68 remain, as in the next check.
    EXPECT_EQ(text::packedCount(1, 3, 81, 0x797B20DC),
              "共1个文件,3字节;映像81字节,校验和0x797B20DC");
    EXPECT_EQ(text::packedCount(0, 0, 68, 0), "共0个文件,0字节;映像68字节,校验和0x00000000");
    // The counts reach 2^32 - 1 and 2^31 - 1, so a byte count squeezed into a signed 32-bit number
    // would print wrongly here.
    EXPECT_EQ(text::packedCount(2000000, 4294967295u, 2147483647u, 0xABCDEF),
              "共2000000个文件,4294967295字节;映像2147483647字节,校验和0x00ABCDEF");
}

// isFailureLine sees only the finished text, so these two lists fix which wordings count as
// failures. A new failure text belongs in the first list, or nothing here checks that it is
// recognised.
TEST(StatusText, FailureAndRefusalLinesAreToldFromTheOthers) {
    // The path itself contains the words that begin a file error line. Used in both lists, it
    // shows that a line is judged by its own wording and not by words found inside a path.
    const std::string path = "/home/u/fw/out_hxf/文件错误:not a failure.bin";
    const std::string failures[] = {
        text::createFailed(path, "Permission denied"),
        text::writeFailed(path, "No space left on device"),
        text::fileIncomplete(path),
        text::imageEndsInEntry(path),
        text::nameRefused("..\\x"),
        text::windowsNameRefused("nul.txt"),
        text::notGbkOnWindows("\\xff"),
        text::imageReadFailed(path, "Input/output error"),
        text::fileError(path, "不是普通文件"),
        text::fileError(path, text::sameStoredName(path)),
        text::fileShrank(path),
        text::folderUnreadable(path, "Permission denied"),
        text::fileTooLarge(path),
        text::imageTooLarge(path),
        text::imageInUse(path),
        text::imageCreateFailed(path, "Read-only file system"),
        text::imageWriteFailed(path, "No space left on device"),
        text::jobStopped(path, true),
        text::jobStopped(path, false),
        text::folderInUse(path),
        text::imageNotWritten(path, true),
        text::imageNotWritten(path, false),
        text::nothingToPack(path, true),
        text::nothingToPack(path, false),
        text::folderSkipped(path),
        text::outputFolderIsLink(path, "/tmp/elsewhere"),
        text::outputFolderUnusable(path, "Not a directory"),
        text::linkInWay(path, path, "../../victim"),
        text::notHxfHeader(path),
        text::unpackStoppedInFile(path),
        text::unpackStopped(path),
        text::keptModified(path, path),
        text::cannotKeep(path, "No space left on device"),
        text::imageItselfSkipped(path),
        text::filesNotInImage(3, path),
        text::modifiedLeft(path),
        text::unpackInterrupted(path),
        text::newerUnpackedNotPacked(2, "hxfkit repack fw.hxf --from " + path),
    };
    for (const std::string& line : failures) {
        EXPECT_TRUE(text::isFailureLine(line)) << line;
    }
    // The bad length line belongs here because the end marker of a good image produces it too.
    const std::string others[] = {
        path,
        text::adding("文件错误:a.bin"),
        std::string(text::kUnpackDone),
        std::string(text::kBadNameLength),
        std::string(text::kPackingDone),
        std::string(text::kFileClosed),
        text::packedCount(1, 3, 81, 0x797B20DC),
        text::unpackedFolderBeside(path, path, "hxfkit repack fw.hxf --from " + path),
        std::string(text::kFileError),   // the word alone is no line of a failure
        text::unpackCounts(3, 1, 2, 1),  // it counts the failures the lines above name
        text::extractCounts(3, 1, 2, 1),
        std::string(text::kCancelled),  // the user's own choice
        "",
    };
    for (const std::string& line : others) {
        EXPECT_FALSE(text::isFailureLine(line)) << line;
    }
}

// The arguments are written, failed, skipped and kept aside. The written count is shown even when
// it is 0; each of the others brings its part of the line only when it is not.
TEST(StatusText, TheCountLineNamesOnlyWhatIsNotZero) {
    EXPECT_EQ(text::unpackCounts(0, 0, 0, 0), "共写入0个文件");
    EXPECT_EQ(text::unpackCounts(22, 0, 0, 0), "共写入22个文件");
    EXPECT_EQ(text::unpackCounts(13, 9, 0, 0), "共写入13个文件,失败9个");
    EXPECT_EQ(text::unpackCounts(1, 0, 2, 0), "共写入1个文件,跳过2个");
    EXPECT_EQ(text::unpackCounts(5, 0, 0, 1), "共写入5个文件,另存1个修改过的文件");
    // Four different numbers, so that two swapped counts would show.
    EXPECT_EQ(text::unpackCounts(4, 3, 2, 1), "共写入4个文件,失败3个,跳过2个,另存1个修改过的文件");
    EXPECT_EQ(text::extractCounts(2, 0, 0, 0), "共提取2个文件");
    // An extract uses the same parts in the same order and differs from an unpack only in its
    // verb.
    EXPECT_EQ(text::extractCounts(1, 3, 2, 1), "共提取1个文件,失败3个,跳过2个,另存1个修改过的文件");
    EXPECT_EQ(text::filesNotInImage(7, "/fw/out_hxf"),
              "输出文件夹中有7个文件不在映像中:/fw/out_hxf");
    // The old path stands before the arrow and the place of the saved copy after it.
    EXPECT_EQ(text::keptModified("/o/a", "/o/.kept/20240102-030405/a"),
              "修改过的文件已另存:/o/a->/o/.kept/20240102-030405/a");
}

}  // namespace
}  // namespace hxf
