/*
 * Takes paths apart and builds them as text with '/' as the only separator, and quotes words for a
 * shell; only absolutePath() goes beyond the given text, since a relative path needs the current
 * folder.
 */
#include "../PathSyntax.h"

#include <filesystem>

namespace sys {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

char pathSeparator() {
    return '/';
}

std::string joinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

std::string absolutePath(const std::string& path) {
    return std::filesystem::absolute(path).string();
}

std::string shellWord(const std::string& text) {
    const bool plain = !text.empty() && text.find_first_not_of(
                                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "0123456789_-./+,:@%=") == std::string::npos;
    if (plain) {
        return text;
    }
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the text closes them, adds \' and
    // opens them again: it's becomes 'it'\''s'.
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

bool fileNamesAreWindows() {
    return false;
}

}  // namespace sys
