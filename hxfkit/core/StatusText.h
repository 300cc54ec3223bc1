// The texts that the workers publish and show. Lines of the program's own are joined with
// no blanks, as its other lines are, and name the file they are about.
#pragma once

#include <string>
#include <string_view>

namespace hxf::text {

// Unpacking
inline constexpr std::string_view kOpenFailed = "文件打开的失败";
inline constexpr std::string_view kErrorCaption = "出错";
inline constexpr std::string_view kBadNameLength = "文件名长度不对";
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
// "image read failed: <image>: <reason>"
inline std::string imageReadFailed(std::string_view image, std::string_view reason) {
    return joined({"映像读取失败:", image, ":", reason});
}

}  // namespace hxf::text
