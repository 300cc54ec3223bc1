// The texts that the workers publish and show. Lines of the program's own are joined with
// no blanks, as its other lines are, and name the file they are about.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hxf::text {

// Unpacking

// "the file could not be opened": the box of an image that cannot be opened
inline constexpr std::string_view kOpenFailed = "文件打开的失败";
// "error": that box's title
inline constexpr std::string_view kErrorCaption = "出错";
// "the file name length is wrong": an end marker (a name length of 0) or a bad name length
inline constexpr std::string_view kBadNameLength = "文件名长度不对";
// "unpacking finished": an unpack's last line
inline constexpr std::string_view kUnpackDone = "解包完成";

inline std::string joined(std::initializer_list<std::string_view> parts) {
    std::string line;
    for (const std::string_view part : parts) {
        line += part;
    }
    return line;
}

// "file could not be created: <path>: <reason>"
inline std::string createFailed(std::string_view path, std::string_view reason) {
    return joined({"文件创建失败:", path, ":", reason});
}
// "file write failed: <path>: <reason>"
inline std::string writeFailed(std::string_view path, std::string_view reason) {
    return joined({"文件写入失败:", path, ":", reason});
}
// "file incomplete, the image ends inside it: <path>"
inline std::string fileIncomplete(std::string_view path) {
    return joined({"文件不完整,映像在其中结束:", path});
}
// "the image ends inside an entry's header: <image>"
inline std::string imageEndsInEntry(std::string_view image) {
    return joined({"映像在文件条目中结束:", image});
}
// "unsafe file name, skipped: <name>"
inline std::string nameRefused(std::string_view name) {
    return joined({"文件名不安全,已跳过:", name});
}
// "file name not usable on Windows, skipped: <name>"
inline std::string windowsNameRefused(std::string_view name) {
    return joined({"文件名在Windows上不可用,已跳过:", name});
}
// "file name is not valid GBK, cannot be unpacked on Windows, skipped: <name>"
inline std::string notGbkOnWindows(std::string_view name) {
    return joined({"文件名不是有效的GBK,在Windows上无法解包,已跳过:", name});
}
// "the output folder is a symbolic link, nothing written: <folder>-><target>"
inline std::string outputFolderIsLink(std::string_view folder, std::string_view target) {
    return joined({"输出文件夹是符号链接,未写入任何文件:", folder, "->", target});
}
// "the output folder cannot be used, nothing written: <folder>: <reason>"
inline std::string outputFolderUnusable(std::string_view folder, std::string_view reason) {
    return joined({"输出文件夹无法使用,未写入任何文件:", folder, ":", reason});
}
// "a symbolic link is in the path, skipped: <path>: <link>-><target>"
inline std::string linkInWay(std::string_view path, std::string_view link,
                             std::string_view target) {
    return joined({"路径中有符号链接,已跳过:", path, ":", link, "->", target});
}
// "the header is not an HXF header, WADF0100200801291107 is missing: <image>"
inline std::string notHxfHeader(std::string_view image) {
    return joined({"映像头不是HXF映像头,缺少WADF0100200801291107:", image});
}
// "the job was stopped, the unfinished file was removed: <path>"
inline std::string unpackStoppedInFile(std::string_view path) {
    return joined({"任务已停止,未写完的文件已删除:", path});
}
// "the job was stopped, no file was left half written: <image>"
inline std::string unpackStopped(std::string_view image) {
    return joined({"任务已停止,没有写了一半的文件:", image});
}
// "image read failed: <image>: <reason>"
inline std::string imageReadFailed(std::string_view image, std::string_view reason) {
    return joined({"映像读取失败:", image, ":", reason});
}
// "the modified file was kept: <path>-><kept copy>"
inline std::string keptModified(std::string_view path, std::string_view kept) {
    return joined({"修改过的文件已另存:", path, "->", kept});
}
// "skipped Explorer's own file: <path>" (desktop.ini, Thumbs.db)
inline std::string explorerFileSkipped(std::string_view path) {
    return joined({"跳过资源管理器的文件:", path});
}
// "the modified file was left as it was, not written over: <path>" (as the user chose)
inline std::string modifiedLeft(std::string_view path) {
    return joined({"保留修改过的文件,未覆盖:", path});
}
// "the last unpack was interrupted; the modified file is kept at: <kept copy>"
inline std::string unpackInterrupted(std::string_view kept) {
    return joined({"上次解包中断,修改过的文件已另存在:", kept});
}
// "the file there cannot be kept, it is left as it was: <path>:<reason>"
inline std::string cannotKeep(std::string_view path, std::string_view reason) {
    return joined({"原有文件无法另存,未改动:", path, ":", reason});
}
// "the image itself is not written over, skipped: <path>"
inline std::string imageItselfSkipped(std::string_view path) {
    return joined({"不覆盖映像本身,已跳过:", path});
}
// "N files not in the image are in the output folder: <folder>"
inline std::string filesNotInImage(std::uint64_t count, std::string_view folder) {
    return joined({"输出文件夹中有", std::to_string(count), "个文件不在映像中:", folder});
}
// ",N failed", ",N skipped", ",N modified files kept", each only when it is not 0: the rest
// of a line that counts files written
inline std::string otherCounts(std::uint64_t failed, std::uint64_t skipped, std::uint64_t kept) {
    std::string line;
    if (failed != 0) {
        line += joined({",失败", std::to_string(failed), "个"});
    }
    if (skipped != 0) {
        line += joined({",跳过", std::to_string(skipped), "个"});
    }
    if (kept != 0) {
        line += joined({",另存", std::to_string(kept), "个修改过的文件"});
    }
    return line;
}
// "N files written", then the other counts
inline std::string unpackCounts(std::uint64_t written, std::uint64_t failed, std::uint64_t skipped,
                                std::uint64_t kept) {
    return joined(
        {"共写入", std::to_string(written), "个文件", otherCounts(failed, skipped, kept)});
}
// The last line of an extract: "N files extracted", then the other counts
inline std::string extractCounts(std::uint64_t extracted, std::uint64_t failed,
                                 std::uint64_t skipped, std::uint64_t kept) {
    return joined(
        {"共提取", std::to_string(extracted), "个文件", otherCounts(failed, skipped, kept)});
}

// "cancelled, nothing was written": the user's answer to a question before a job writes
inline constexpr std::string_view kCancelled = "已取消,未写入任何文件";

// Repacking

// "Adding": the beginning of the line of each file packed
inline constexpr std::string_view kAdding = "Adding";
// "pack": the end of that line
inline constexpr std::string_view kPack = "打包";
// "packing finished, computing the checksum."
inline constexpr std::string_view kPackingDone = "打包结束,开始计算校验和.";
// "file closed": a repack's last line when the image was written
inline constexpr std::string_view kFileClosed = "文件关闭";
// "file error": the beginning of the line of a file that cannot be packed
inline constexpr std::string_view kFileError = "文件错误";

// "Adding<name>pack": a file packed
inline std::string adding(std::string_view name) {
    return joined({kAdding, name, kPack});
}
// "file error: <path>: <reason>": a file that cannot be packed
inline std::string fileError(std::string_view path, std::string_view reason) {
    return joined({kFileError, ":", path, ":", reason});
}
// The reason of the file-error line of a file whose stored name would be over the limit:
// "the stored name would have N bytes, the limit is <limit> bytes"
inline std::string nameOverLimit(std::size_t size, std::size_t limit) {
    return joined(
        {"存储的名称将有", std::to_string(size), "字节,上限为", std::to_string(limit), "字节"});
}
// "file became shorter while it was read: <path>"
inline std::string fileShrank(std::string_view path) {
    return joined({"文件在读取时变短,只打包了读到的部分:", path});
}
// "folder cannot be read: <path>: <reason>"
inline std::string folderUnreadable(std::string_view path, std::string_view reason) {
    return joined({"文件夹无法读取:", path, ":", reason});
}
// "file of 2 GiB or more, no image written: <path>"
inline std::string fileTooLarge(std::string_view path) {
    return joined({"文件达到2GiB,未写入映像:", path});
}
// "the image would reach 2 GiB, not written: <image>"
inline std::string imageTooLarge(std::string_view image) {
    return joined({"映像将达到2GiB,未写入:", image});
}
// The status line of an image that another job holds: "the image is in use by another job:
// <image>"
inline std::string imageInUse(std::string_view image) {
    return joined({"映像正被另一个任务使用:", image});
}
// The refusal of an image that another job holds, as the command line and the window's
// message box say it: "<image>: ..."
inline std::string inUseByAnotherJob(std::string_view image) {
    return joined({image, ": the image is in use by another job"});
}
// "the image cannot be created: <image>: <reason>"
inline std::string imageCreateFailed(std::string_view image, std::string_view reason) {
    return joined({"映像无法创建:", image, ":", reason});
}
// "writing the image failed, the old image is unchanged: <image>: <reason>"
inline std::string imageWriteFailed(std::string_view image, std::string_view reason) {
    return joined({"映像写入失败,原映像未改动:", image, ":", reason});
}
// "another repack is writing an image in this folder: <folder>"
inline std::string folderInUse(std::string_view folder) {
    return joined({"此文件夹中另一个打包任务正在写入映像:", folder});
}
// "not every file could be packed; the image was not written, the old one is unchanged:
// <image>" or, when there was none, "... no image was made: <image>"
inline std::string imageNotWritten(std::string_view image, bool oldImageKept) {
    return joined({oldImageKept ? "有文件未能打包,映像未写入,原映像未改动:"
                                : "有文件未能打包,映像未写入,也未创建:",
                   image});
}
// "in_hxf holds no file to pack; the old image is unchanged: <in_hxf>" or, when there was
// none, "... only the image with no entries was written: <in_hxf>"
inline std::string nothingToPack(std::string_view folder, bool oldImageKept) {
    return joined({oldImageKept ? "没有可打包的文件,原映像未改动:"
                                : "没有可打包的文件,只写入了没有条目的映像:",
                   folder});
}
// The reason of the file-error line of a file whose stored name an earlier file of the
// image has: "stored under one name with the file already packed: <first>"
inline std::string sameStoredName(std::string_view first) {
    return joined({"与已打包的文件存储为同一名称:", first});
}
// What the image holds, before it is closed: "<files> files, <bytes> bytes; image <size>
// bytes, checksum 0x<CHECKSUM>" (eight upper-case hex digits)
inline std::string packedCount(std::uint64_t files, std::uint64_t bytes, std::uint64_t imageSize,
                               std::uint32_t checksum) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex(8, '0');
    for (std::size_t i = 0; i < hex.size(); ++i) {
        hex[hex.size() - 1 - i] = kDigits[(checksum >> (4 * i)) & 0xF];
    }
    return joined({"共", std::to_string(files), "个文件,", std::to_string(bytes), "字节;映像",
                   std::to_string(imageSize), "字节,校验和0x", hex});
}
// When in_hxf holds nothing to pack but an unpacked out_hxf lies beside the target: "in_hxf
// holds no file to pack, but out_hxf is beside it: delete <in_hxf> (which repack makes) and
// rename <out_hxf> to it, or run <command>"
inline std::string unpackedFolderBeside(std::string_view outFolder, std::string_view inFolder,
                                        std::string_view command) {
    return joined({"in_hxf中没有可打包的文件,但旁边有out_hxf:可删除", inFolder, "后将", outFolder,
                   "改名为", inFolder, ",或运行", command});
}

// When out_hxf beside the target holds files newer than in_hxf's newest and in_hxf was
// packed: "N files of out_hxf are newer than in_hxf's, in_hxf was packed; to pack out_hxf:
// <command>"
inline std::string newerUnpackedNotPacked(std::uint64_t count, std::string_view command) {
    return joined({"out_hxf中有", std::to_string(count),
                   "个文件比in_hxf中的新,打包的是in_hxf;要打包out_hxf:", command});
}

// "a folder reached again through a link, packed only once, skipped here: <path>"
inline std::string folderSkipped(std::string_view path) {
    return joined({"文件夹已在映像中,此处跳过:", path});
}
// "the job was stopped, the old image is unchanged: <image>" or, when there was none,
// "... nothing was written: <image>"
inline std::string jobStopped(std::string_view image, bool oldImageKept) {
    return joined({oldImageKept ? "任务已停止,原映像未改动:" : "任务已停止,未写入映像:", image});
}

// The window's questions. A window asks them before a job writes, each with its answers, the
// last of which changes nothing.

// Unpack: "out_hxf holds N files already. Those that differ from the image:"
inline std::string filesThereQuestion(std::uint64_t count) {
    return joined({"out_hxf中已有", std::to_string(count), "个文件。其中与映像不同的文件:"});
}
// "keep them in .kept, then write over them"
inline constexpr std::string_view kKeepThenWrite = "另存到.kept后覆盖";
// "leave them as they are"
inline constexpr std::string_view kLeaveThem = "保留不动";
// "cancel"
inline constexpr std::string_view kCancel = "取消";
// Repack: "N files of out_hxf are newer than in_hxf. Which folder to pack?"
inline std::string newerUnpackedQuestion(std::uint64_t count) {
    return joined({"out_hxf中有", std::to_string(count), "个文件比in_hxf新。打包哪个文件夹?"});
}
// "pack out_hxf"
inline constexpr std::string_view kPackUnpacked = "打包out_hxf";
// "pack in_hxf"
inline constexpr std::string_view kPackPacked = "打包in_hxf";
// "in_hxf holds no file. Pack out_hxf instead?"
inline constexpr std::string_view kPackUnpackedInstead = "in_hxf中没有文件。改为打包out_hxf?";
// "in_hxf holds no file. Write an image with no entries all the same?"
inline constexpr std::string_view kEmptyImageQuestion = "in_hxf中没有文件。仍然写入没有条目的映像?";
// "write"
inline constexpr std::string_view kWriteEmpty = "写入";

// Every line above that reports a failure or a refusal, or a file kept or left over that a
// user must not miss, begins with one of these. A line of any other kind begins with a
// path, "Adding" or a fixed text of its own.
inline constexpr std::string_view kFailurePrefixes[] = {
    "输出文件夹是符号链接,",
    "输出文件夹无法使用,",
    "路径中有符号链接,",
    "映像头不是HXF映像头,",
    "文件创建失败:",
    "文件写入失败:",
    "文件不完整,",
    "映像在文件条目中结束:",
    "文件名不安全,",
    "文件名在Windows上不可用,",
    "文件名不是有效的GBK,",
    "映像读取失败:",
    "文件错误:",
    "文件在读取时变短,",
    "文件夹无法读取:",
    "文件达到2GiB,",
    "映像将达到2GiB,",
    "映像正被另一个任务使用:",
    "映像无法创建:",
    "映像写入失败,",
    "任务已停止,",
    "此文件夹中另一个打包任务正在写入映像:",
    "有文件未能打包,",
    "没有可打包的文件,",
    "文件夹已在映像中,",
    "修改过的文件已另存:",
    "原有文件无法另存,",
    "不覆盖映像本身,",
    "输出文件夹中有",
    "保留修改过的文件,",
    "上次解包中断,",
    "out_hxf中有",
};

// True for a line that reports a failure or a refusal, or a kept or left-over file, so that
// a log can make it stand out.
inline bool isFailureLine(std::string_view line) {
    for (const std::string_view prefix : kFailurePrefixes) {
        if (line.substr(0, prefix.size()) == prefix) {
            return true;
        }
    }
    return false;
}

}  // namespace hxf::text
