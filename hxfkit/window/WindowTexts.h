// The window's own texts, the same in every form of the window.
#pragma once

namespace hxf::texts {

inline constexpr const char* kCaption = "HXF打包处理程序";
inline constexpr const char* kUnpackButton = "Unpack HXF";
inline constexpr const char* kRepackButton = "RePack HXF";
// The one file type the image dialogs offer.
inline constexpr const char* kImageFilter = ".hxf filename|*.hxf";
inline constexpr const char* kLogFilter = "Text file|*.txt";
// The log's context-menu item.
inline constexpr const char* kSaveLogAs = "Save log as…";
// Closing while jobs run: "N jobs are still running. Quit when they have finished, or stay?"
inline constexpr const char* kJobsRunningQuestion =
    "还有%1个任务在运行。等它们完成后退出,还是留下?";
inline constexpr const char* kQuitWhenDone = "完成后退出";
inline constexpr const char* kStay = "留下";

}  // namespace hxf::texts
