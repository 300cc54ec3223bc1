/*
 * Cuts a filter at every bar, then pairs the pieces: even positions are descriptions, odd ones are
 * pattern lists, cut again at semicolons.
 */
#include "CommonDialog.h"

namespace hxf {

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = text.find(separator, start);
        // For the last piece `end` is npos, and substr stops at the text's end. Empty pieces are
        // kept.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

}  // namespace

std::vector<FileType> fileTypes(const std::string& filter) {
    std::vector<FileType> types;
    if (filter.empty()) {
        return types;
    }
    const std::vector<std::string> parts = split(filter, '|');
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        const std::string patterns = i + 1 < parts.size() ? parts[i + 1] : "*";
        types.push_back({parts[i], split(patterns, ';')});
    }
    return types;
}

}  // namespace hxf
