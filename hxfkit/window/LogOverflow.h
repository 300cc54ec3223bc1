// Where the log's lines go once the window's log can take no more: one text file in the
// user's documents folder, hxfkit-log-YYYYMMDD-HHMMSS.txt ("-2", "-3", ... when that name
// is taken; never over a file that is there), so that a long job never ends the window.
#pragma once

#include <memory>
#include <string>

namespace sys {
class File;
class OutputFolder;
}  // namespace sys

namespace hxf {

class LogOverflow {
public:
    // The file goes into `folder`, named after `stamp` (sys::localTimeStamp()).
    LogOverflow(std::string folder, std::string stamp);
    ~LogOverflow();
    LogOverflow(const LogOverflow&) = delete;
    LogOverflow& operator=(const LogOverflow&) = delete;

    // Whether the lines go to the file now.
    bool active() const { return m_file != nullptr; }
    // Makes the file; returns the line the log shows (in the failure colour) instead of the
    // rest: "日志已满,其余的行写入:PATH" ("the log is full, the other lines go to: PATH"), or
    // when the file cannot be made, why ("…无法写入文件:REASON"), and the lines are dropped.
    std::string begin();
    // One line of the log, UTF-8, ended by a line feed; a failed write drops the line.
    void write(const std::string& line);

private:
    std::string m_folder;
    std::string m_stamp;
    std::unique_ptr<sys::OutputFolder> m_output;
    std::unique_ptr<sys::File> m_file;
};

}  // namespace hxf
