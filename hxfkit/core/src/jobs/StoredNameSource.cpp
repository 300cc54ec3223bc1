#include "StoredNameSource.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hxf/names/EntryName.h"
#include "sys/FileStatus.h"
#include "text/Utf8.h"

namespace hxf {

namespace {

// More backslashes than this are taken as separators only: each one doubles the paths to try.
constexpr std::size_t kVariedBackslashes = 10;

// The relative paths a stored name can come from, before its backslashes are placed.
std::vector<std::string> sourceSpellings(std::string_view stored) {
    std::vector<std::string> spellings;
    if (auto utf8 = gbkToUtf8(stored)) {
        spellings.push_back(std::move(*utf8));
    }
    if (!utf8::isValid(stored)) {
        spellings.emplace_back(stored);  // stored byte for byte
    }
    return spellings;
}

// `spelling` with the backslashes whose bits are clear in `kept` made into '/'.
std::string withSeparators(std::string spelling, const std::vector<std::size_t>& backslashes,
                           std::uint32_t kept) {
    for (std::size_t i = 0; i < backslashes.size(); ++i) {
        if ((kept >> i & 1u) == 0) {
            spelling[backslashes[i]] = '/';
        }
    }
    return spelling;
}

}  // namespace

std::string fileStoredAs(const std::string& root, std::string_view stored,
                         const std::string& other) {
    const std::vector<std::string> spellings = sourceSpellings(stored);
    for (const std::string& spelling : spellings) {
        std::vector<std::size_t> backslashes;
        for (std::size_t i = 0; i < spelling.size(); ++i) {
            if (spelling[i] == '\\') {
                backslashes.push_back(i);
            }
        }
        const std::uint32_t variants =
            backslashes.size() <= kVariedBackslashes ? 1u << backslashes.size() : 1u;
        for (std::uint32_t kept = 0; kept < variants; ++kept) {
            const std::string relative = withSeparators(spelling, backslashes, kept);
            const std::string path = root + relative;
            if (path == other || encodeEntryName(relative) != stored) {
                continue;
            }
            const auto status = sys::statusOf(path);
            if (status && status->kind == sys::FileKind::Regular) {
                return path;
            }
        }
    }
    std::string unpacked = spellings.empty() ? std::string(stored) : spellings.front();
    std::replace(unpacked.begin(), unpacked.end(), '\\', '/');
    return root + unpacked;
}

}  // namespace hxf
