#include "LogOverflow.h"

#include <cerrno>

#include "sys/File.h"
#include "sys/OutputFolder.h"

namespace hxf {

namespace {

// Jobs of one second share a stamp: this many files a second at most.
constexpr int kMostFilesASecond = 1000;

struct NameTaken {};

}  // namespace

LogOverflow::LogOverflow(std::string folder, std::string stamp)
    : m_folder(std::move(folder)), m_stamp(std::move(stamp)) {}

LogOverflow::~LogOverflow() {
    if (m_file) {
        try {
            m_output->commit(*m_file);
        } catch (const sys::Error&) {
            // The lines written stay; a destructor has no one to tell.
        }
    }
}

std::string LogOverflow::begin() {
    try {
        m_output = std::make_unique<sys::OutputFolder>(
            sys::OutputFolder::openExisting(m_folder, /*followLink=*/true));
        for (int n = 1; n <= kMostFilesASecond; ++n) {
            const std::string name =
                "hxfkit-log-" + m_stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".txt";
            try {
                m_file = std::make_unique<sys::File>(m_output->create(
                    {name}, [](const sys::FileStatus&) -> bool { throw NameTaken(); }));
                return "日志已满,其余的行写入:" + m_file->path();
            } catch (const NameTaken&) {
                continue;  // a file of the user's, or of another window: never replaced
            }
        }
        throw sys::Error(EEXIST, "create", m_folder);
    } catch (const sys::Error& error) {
        m_file.reset();
        return "日志已满,其余的行无法写入文件:" + std::string(error.what());
    } catch (const sys::LinkInWay& link) {
        m_file.reset();
        return "日志已满,其余的行无法写入文件:" + std::string(link.what());
    }
}

void LogOverflow::write(const std::string& line) {
    if (!m_file) {
        return;
    }
    const std::string text = line + '\n';
    try {
        m_file->writeAll(text.data(), text.size());
    } catch (const sys::Error&) {
        // The log is full and the disk too: the line is lost, the window goes on.
    }
}

}  // namespace hxf
