// Which status lines report a failure or a refusal.
#include <gtest/gtest.h>

#include "hxf/names/StatusText.h"

namespace hxf {
namespace {

TEST(StatusText, FailureAndRefusalLinesAreToldFromTheOthers) {
    const std::string path = "/home/u/fw/out_hxf/文件错误:not a failure.bin";
    const std::string failures[] = {
        text::createFailed(path, "Permission denied"),
        text::writeFailed(path, "No space left on device"),
        text::fileIncomplete(path),
        text::imageEndsInEntry(path),
        text::nameRefused("..\\x"),
        text::imageReadFailed(path, "Input/output error"),
        text::fileError(path, "不是普通文件"),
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
    };
    for (const std::string& line : failures) {
        EXPECT_TRUE(text::isFailureLine(line)) << line;
    }
    const std::string others[] = {
        path,
        text::adding("文件错误:a.bin"),
        std::string(text::kUnpackDone),
        std::string(text::kBadNameLength),
        std::string(text::kPackingDone),
        std::string(text::kFileClosed),
        std::string(text::kFileError),  // the word alone is no line of a failure
        "",
    };
    for (const std::string& line : others) {
        EXPECT_FALSE(text::isFailureLine(line)) << line;
    }
}

}  // namespace
}  // namespace hxf
