/*
 * Converts entry names between their stored form, GBK with backslashes, and UTF-8 parts, and
 * checks where such parts lead. A conversion counts only if converting back gives the same bytes;
 * decodeEntryName falls back to the raw bytes otherwise, while encodeEntryName gives up. The path
 * checks work on the split parts and look for '/' inside each of them too, since a part may hold
 * several steps.
 */
#include "hxf/names/EntryName.h"

#include <algorithm>

#include "names/AsciiCase.h"
#include "names/CaseFolding.h"
#include "sys/CodePage.h"
#include "sys/PathSyntax.h"
#include "text/Utf8.h"

namespace hxf {

namespace {

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Keeps empty parts: "a", two separators and "b" give "a", "" and "b", and an empty text gives one
// empty part.
std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

}  // namespace

std::optional<std::string> gbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) {
        // ASCII is the same in both encodings, so no conversion is needed.
        return std::string(gbk);
    }
    auto utf8 = sys::convertGbkToUtf8(gbk);
    if (!utf8 || sys::convertUtf8ToGbk(*utf8) != gbk) {
        return std::nullopt;  // only names that come back unchanged count as GBK
    }
    return utf8;
}

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) {
        return std::string(utf8);
    }
    auto gbk = sys::convertUtf8ToGbk(utf8);
    if (!gbk || sys::convertGbkToUtf8(*gbk) != utf8) {
        return std::nullopt;
    }
    return gbk;
}

std::vector<std::string> decodeEntryName(std::string_view stored) {
    if (auto utf8 = gbkToUtf8(stored)) {
        // Split only after decoding: the second byte of a GBK character can be 0x5C, which a split
        // of the stored bytes would take for a separator.
        return splitAt(*utf8, '\\');
    }
    return splitAt(stored, '\\');
}

std::optional<std::string> encodeEntryName(std::string_view relativePath) {
    std::string stored;
    // Bytes that are not UTF-8 are taken as already stored ones and kept, which lets a name that
    // decodeEntryName left raw go back unchanged. Valid UTF-8 that GBK cannot hold gives nothing.
    if (utf8::isValid(relativePath)) {
        auto gbk = utf8ToGbk(relativePath);
        if (!gbk) {
            return std::nullopt;
        }
        stored = std::move(*gbk);
    } else {
        stored = relativePath;
    }
    // '/' never occurs inside a GBK character, so it can be replaced byte-wise.
    for (char& c : stored) {
        if (c == '/') {
            c = '\\';
        }
    }
    return stored;
}

// Counts the depth step by step, so a path may go up only as far as it has gone down. "a/../b"
// passes with depths 1, 0, 1; "a/../../b" fails when the second ".." reaches -1, although a later
// step goes down again.
bool staysInside(const std::vector<std::string>& parts) {
    if (parts.empty() || (!parts.front().empty() && parts.front().front() == '/') ||
        (parts.size() > 1 && parts.front().empty())) {
        return false;  // a leading slash or backslash: an absolute name
    }
    int depth = 0;
    for (const std::string& part : parts) {
        for (const std::string& step : splitAt(part, '/')) {
            if (step == "..") {
                if (--depth < 0) {
                    return false;
                }
            } else if (!step.empty() && step != ".") {
                ++depth;
            }
        }
    }
    return true;
}

bool liesInKeptFolder(const std::vector<std::string>& parts) {
    std::vector<std::string> resolved;
    for (const std::string& part : parts) {
        for (std::string& step : splitAt(part, '/')) {
            if (step == "..") {
                // A ".." at the top is dropped, so the rest is judged as if it began at the output
                // folder.
                if (!resolved.empty()) {
                    resolved.pop_back();
                }
            } else if (!step.empty() && step != ".") {
                resolved.push_back(std::move(step));
            }
        }
    }
    // In any case of its letters: Windows takes them all for one folder.
    return !resolved.empty() && names::caseFolded(resolved.front()) == kKeptFolder;
}

// Orders by bytes with ASCII letters folded, a shorter name before a longer one it begins: "ab"
// comes before "ABC". Names that differ only in ASCII case are equivalent, neither being less. The
// casts keep bytes from 0x80 up above ASCII where char is signed.
bool NameLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(names::asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(names::asciiLower(b[i]));
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

// Takes either slash as a separator and returns at least one part; "a/b\" gives "a", "b" and "".
std::vector<std::string> givenNameParts(std::string_view name) {
    std::vector<std::string> parts(1);
    for (const char c : name) {
        if (c == '/' || c == '\\') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// The views point into `part`, so its text must outlive them. Empty steps are kept, as in splitAt.
std::vector<std::string_view> slashSteps(std::string_view part) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = part.find('/', start);
        steps.push_back(
            part.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) {
            return steps;
        }
        start = slash + 1;
    }
}

}  // namespace hxf
