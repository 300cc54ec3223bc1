/*
 * Recognises the files that Windows Explorer leaves in folders. hasExplorerName goes by the name
 * alone; isExplorerFile also wants the start of the data to fit the name, a known section line for
 * desktop.ini or the compound file signature for the thumbnail files.
 */
#include "hxf/payload/ExplorerFiles.h"

#include <algorithm>
#include <string>

#include "names/CaseFolding.h"

namespace hxf {

namespace {

constexpr std::uint8_t kCompoundFileMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// The text, its case folded: UTF-16 little endian (after its mark) read one unit a
// character, anything else byte for byte.
std::string asciiText(std::span<const std::uint8_t> head) {
    std::string text;
    if (head.size() >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
        // Units above 0xFF become '?', so they cannot pass for a letter of a section name. The
        // bytes 5B 00 give "[", and an odd last byte is dropped.
        for (std::size_t i = 2; i + 1 < head.size(); i += 2) {
            text += head[i + 1] == 0 ? static_cast<char>(head[i]) : '?';
        }
    } else {
        text.assign(head.begin(), head.end());
    }
    return names::caseFolded(text);
}

bool holdsSectionLine(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        if (line.substr(0, 3) == "\xEF\xBB\xBF") {
            line.remove_prefix(3);  // UTF-8's mark
        }
        // Compared in lower case because asciiText has folded the text. The whole line must match,
        // so a section name inside a longer line does not count.
        if (line == "[.shellclassinfo]" || line == "[viewstate]") {
            return true;
        }
        // Steps over one line-end character; the "\n" of a "\r\n" then yields an empty line, which
        // matches nothing.
        start = end + 1;
    }
    return false;
}

}  // namespace

bool hasExplorerName(std::string_view name) {
    const std::string lower = names::caseFolded(name);
    return lower == "desktop.ini" || lower == "thumbs.db" || lower == "ehthumbs.db";
}

bool isExplorerFile(std::string_view name, std::span<const std::uint8_t> head) {
    const std::string lower = names::caseFolded(name);
    if (lower == "desktop.ini") {
        // Only the first kExplorerHeadSize bytes count, however many the caller passes.
        return holdsSectionLine(asciiText(head.first(std::min(head.size(), kExplorerHeadSize))));
    }
    if (lower == "thumbs.db" || lower == "ehthumbs.db") {
        // The size is tested first, since std::equal reads as many bytes from head as the
        // signature has.
        return head.size() >= sizeof kCompoundFileMagic &&
               std::equal(std::begin(kCompoundFileMagic), std::end(kCompoundFileMagic),
                          head.begin());
    }
    return false;
}

}  // namespace hxf
