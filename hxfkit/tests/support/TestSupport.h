// Fixtures for hxfkit's tests: temporary folders, image bytes, and a front end that
// records what the workers publish.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"

namespace hxf {
struct FrontEnd;
class TThread;
}  // namespace hxf

namespace hxf::test {

// A fresh folder below the system's temporary folder, removed with all it holds; `dir / name`
// is the path of `name` (UTF-8, '/' between folders) in it, as the system writes it: with
// '\' between folders on Windows, as the programs show paths there.
class TempDir : public common::test::TempDir {
public:
    std::string operator/(const std::string& name) const;
};

using common::test::pathOf;
using common::test::utf8Of;

// A file's path given as a path or as UTF-8 text (what TempDir's `/` gives), so that a name
// outside the ANSI code page means the same file on Windows as on Linux.
class FilePath {
public:
    FilePath(const std::filesystem::path& path) : m_path(path) {}
    FilePath(const std::string& utf8) : m_path(pathOf(utf8)) {}
    FilePath(const char* utf8) : m_path(pathOf(utf8)) {}
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

void writeFile(const FilePath& path, const std::string& bytes);
std::string readFile(const FilePath& path);
// Every regular file below `root`, as relative paths with '/', sorted.
std::vector<std::string> listFiles(const std::filesystem::path& root);

std::string le32(std::uint32_t value);
// One entry: name length, name, spacer byte, data length, data.
std::string entryBytes(const std::string& name, const std::string& data);
// A body of entries and the end marker.
std::string imageBody(const std::vector<std::pair<std::string, std::string>>& entries);
// The entries (stored name, data) of a well-formed image, in image order; the test fails
// if the entries do not end with the end marker at the image's end.
std::vector<std::pair<std::string, std::string>> entriesOf(const std::string& image);
// A whole image: a correct header (magic, size, checksum, title) in front of `body`.
std::string imageWithHeader(const std::string& body);

// Records the lines and message boxes of the workers it is given to, in publishing order.
// It must outlive their runs.
class RecordingFrontEnd {
public:
    RecordingFrontEnd();
    RecordingFrontEnd(const RecordingFrontEnd&) = delete;
    RecordingFrontEnd& operator=(const RecordingFrontEnd&) = delete;

    std::vector<std::string> lines() const;
    std::vector<std::pair<std::string, std::string>> messageBoxes() const;
    // What each box was about, in the order of messageBoxes().
    std::vector<std::string> messageBoxDetails() const;

    // The front end that records here; give it to a worker before it is resumed.
    const FrontEnd& frontEnd() const { return *m_frontEnd; }
    // Gives the recording front end to `worker`; before it is resumed.
    void attach(TThread& worker) const;

private:
    std::unique_ptr<FrontEnd> m_frontEnd;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::vector<std::pair<std::string, std::string>> m_boxes;
    std::vector<std::string> m_boxDetails;
};

}  // namespace hxf::test
