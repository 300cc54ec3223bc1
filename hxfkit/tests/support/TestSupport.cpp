/*
 * Makes and reads test files, builds image bytes and takes them apart again, and records what
 * worker threads publish. Images are built from the inside out: le32 gives the numbers of
 * entryBytes, imageBody joins the entries and adds the end marker, and imageWithHeader puts size
 * and checksum in front; entriesOf walks the same layout back. A file that cannot be read or
 * written throws, while a malformed image is reported as a test failure and the walk returns what
 * it has. The recorder's callbacks and getters share one mutex, so a test may look while workers
 * still publish.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageChecksum.h"
#include "hxf/jobs/FrontEnd.h"
#include "hxf/jobs/TThread.h"

namespace hxf::test {

std::string TempDir::operator/(const std::string& name) const {
    return utf8Of(pathOf(file(name)).make_preferred());
}

void writeFile(const FilePath& path, const std::string& bytes) {
    // Binary mode keeps '\n' from becoming "\r\n" on Windows, which would change image bytes and
    // sizes. An existing file is replaced; a missing parent folder is not made.
    std::ofstream out(path.path(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One check covers opening and writing, as a write to a stream that did not open fails too.
    if (!out) {
        throw std::runtime_error("cannot write " + utf8Of(path.path()));
    }
}

std::string readFile(const FilePath& path) {
    std::ifstream in(path.path(), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + utf8Of(path.path()));
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> listFiles(const std::filesystem::path& root) {
    std::vector<std::string> files;
    // With an error code the iterator becomes the end iterator instead of throwing, so a missing
    // root gives an empty list.
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Folders are not listed, so an empty one leaves no trace in the result.
        if (it->is_regular_file()) {
            // '/' between folders and UTF-8 on every system.
            const std::u8string name =
                std::filesystem::relative(it->path(), root).generic_u8string();
            files.emplace_back(name.begin(), name.end());
        }
    }
    // The system gives directory entries in no promised order; sorted, the list can be compared
    // with a fixed one.
    std::sort(files.begin(), files.end());
    return files;
}

std::string le32(std::uint32_t value) {
    std::string bytes(4, '\0');
    writeLe32(reinterpret_cast<std::uint8_t*>(bytes.data()), value);
    return bytes;
}

// For "a.bin" holding "a" this is 4 + 5 + 1 + 4 + 1 = 15 bytes.
std::string entryBytes(const std::string& name, const std::string& data) {
    return le32(static_cast<std::uint32_t>(name.size())) + name + ' ' +
           le32(static_cast<std::uint32_t>(data.size())) + data;
}

std::string imageBody(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string body;
    for (const auto& [name, data] : entries) {
        body += entryBytes(name, data);
    }
    return body + le32(kEndMarker);
}

std::vector<std::pair<std::string, std::string>> entriesOf(const std::string& image) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Does no bounds check: the callers below make sure first that four bytes remain at `at`.
    const auto number = [&](std::size_t at) {
        return readLe32(reinterpret_cast<const std::uint8_t*>(image.data() + at));
    };
    std::size_t at = kHeaderSize;
    // `at` stands at an entry's name length on each turn. An image shorter than its header never
    // enters the loop and ends in the failure below.
    while (at + 4 <= image.size()) {
        const std::uint32_t nameLength = number(at);
        if (nameLength == 0) {
            // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
            // value.
            EXPECT_EQ(at + 4, image.size()) << "bytes after the end marker";
            return entries;
        }
        // The 5 are the spacer byte and the four bytes of the data length, so the read of that
        // length stays inside the image.
        if (at + 4 + nameLength + 5 > image.size()) {
            break;
        }
        std::string name = image.substr(at + 4, nameLength);
        const std::uint32_t dataLength = number(at + 4 + nameLength + 1);
        // Moves to the first data byte: for "a.bin", 4 + 5 + 5 = 14 bytes past the entry's start.
        at += 4 + nameLength + 5;
        if (at + dataLength > image.size()) {
            break;
        }
        entries.emplace_back(std::move(name), image.substr(at, dataLength));
        at += dataLength;
    }
    ADD_FAILURE() << "the image does not end with its end marker";
    return entries;
}

std::string imageWithHeader(const std::string& body) {
    // Bytes that no field below covers stay zero. Each replace puts in as many bytes as it takes
    // out, so the header keeps its length and the later offsets hold.
    std::string header(kHeaderSize, '\0');
    header.replace(kMagicOffset, kHeaderMagic.size(), kHeaderMagic);
    header.replace(kImageSizeOffset, 4,
                   le32(static_cast<std::uint32_t>(kHeaderSize + body.size())));
    ImageChecksum checksum;
    checksum.update({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
    header.replace(kChecksumOffset, 4, le32(checksum.value()));
    header.replace(kTitleOffset, kHeaderTitle.size(), kHeaderTitle);
    return header + body;
}

RecordingFrontEnd::RecordingFrontEnd() {
    m_frontEnd = std::make_unique<FrontEnd>(FrontEnd{
        [this](const std::function<void()>& fn) {
            // Every publication runs under this lock. std::mutex is not recursive, so the
            // callbacks below must not take it again.
            std::lock_guard guard(m_mutex);
            fn();
        },
        // Called inside synchronize, so the mutex is held already.
        [this](const std::string& line) { m_lines.push_back(line); },
        [this](const std::string& text, const std::string& caption, const std::string& detail) {
            // Text and detail are added in the same call, which keeps both lists in step: index i
            // means the same box in each.
            m_boxes.emplace_back(text, caption);
            m_boxDetails.push_back(detail);
        },
        {},
        {}});
}

void RecordingFrontEnd::attach(TThread& worker) const {
    worker.setFrontEnd(*m_frontEnd);
}

std::vector<std::string> RecordingFrontEnd::lines() const {
    // The copy is made under the lock, so the caller can walk it while workers add lines.
    std::lock_guard guard(m_mutex);
    return m_lines;
}

std::vector<std::pair<std::string, std::string>> RecordingFrontEnd::messageBoxes() const {
    std::lock_guard guard(m_mutex);
    return m_boxes;
}

std::vector<std::string> RecordingFrontEnd::messageBoxDetails() const {
    std::lock_guard guard(m_mutex);
    return m_boxDetails;
}

}  // namespace hxf::test
