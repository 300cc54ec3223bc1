/*
 * Gives tests a private folder and simple ways to fill and inspect it. The constructor makes the
 * folder and the destructor removes it, so paths obtained from a TempDir are of use only while it
 * lives. Names pass through the UTF-8 conversions in both directions, and failures to set up, read
 * or write are thrown.
 */
#include "TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace common::test {

TempDir::TempDir() {
    // A name no other test run takes: create_directory fails on one that is there.
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[32];
        // The mask keeps 48 bits, which is 12 hex digits. With the 12 characters before them and
        // the final zero, 25 of the 32 bytes are used.
        std::snprintf(name, sizeof name, "common-test-%012llx",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        // False means the folder exists already, and another number is tried. Other errors throw
        // at once.
        if (std::filesystem::create_directory(base / name)) {
            m_path = base / name;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder in " + utf8Of(base));
}

TempDir::~TempDir() {
    // Collects the errors of the calls below, since an exception leaving a destructor would end
    // the test program.
    std::error_code ignored;
    // Tests may leave folders without write permission behind.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Changing permissions follows links, so a link could otherwise alter a folder outside
        // this one.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::file(const std::string& name) const {
    return utf8Of(m_path / pathOf(name));
}

std::filesystem::path pathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::vector<std::string> TempDir::names() const {
    return namesIn(m_path);
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(utf8Of(entry.path().filename()));
    }
    // The directory iterator promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // This also catches a failed open, which leaves the stream in a failed state.
    if (!out) {
        throw std::runtime_error("cannot write " + utf8Of(path));
    }
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + utf8Of(path));
    }
    // Reads up to the end without asking for a size, so it works on a FIFO too.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace common::test
