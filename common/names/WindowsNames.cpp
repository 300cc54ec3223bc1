#include "names/WindowsNames.h"

#include <array>

#include "names/AsciiCase.h"
#include "names/CaseFolding.h"

namespace names {

namespace {

constexpr std::string_view kReserved = "<>:\"|?*";

bool isPortNumber(std::string_view digit) {
    // The superscript digits ¹ ² ³ (U+00B9, U+00B2, U+00B3) in UTF-8.
    constexpr std::array<std::string_view, 3> kSuperscripts = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
    if (digit.size() == 1) {
        return digit[0] >= '0' && digit[0] <= '9';
    }
    for (const std::string_view superscript : kSuperscripts) {
        if (digit == superscript) {
            return true;
        }
    }
    return false;
}

bool isDeviceName(std::string_view part) {
    // The device is named by what comes before the first dot, with trailing spaces dropped
    // as Windows drops them: "nul.txt" and "NUL .tar.gz" both open NUL.
    std::string_view base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.remove_suffix(1);
    }
    const std::string lower = asciiLowered(base);
    constexpr std::array<std::string_view, 6> kDevices = {"con", "prn",    "aux",
                                                          "nul", "conin$", "conout$"};
    for (const std::string_view device : kDevices) {
        if (lower == device) {
            return true;
        }
    }
    const std::string_view port = std::string_view(lower).substr(0, 3);
    return lower.size() > 3 && (port == "com" || port == "lpt") &&
           isPortNumber(std::string_view(lower).substr(3));
}

// Where the component that ends at the next '\' from `from` ends (past that '\'), or the
// path's end.
std::size_t pastComponent(std::string_view path, std::size_t from) {
    const std::size_t slash = path.find('\\', from);
    return slash == std::string_view::npos ? path.size() : slash + 1;
}

bool isDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::optional<std::string> windowsNameHazard(std::string_view part) {
    if (part.empty() || part == "." || part == "..") {
        return std::nullopt;
    }
    if (isDeviceName(part)) {
        return "a device name";
    }
    for (const char c : part) {
        // 0x7F is a legal file name character on Windows; only 0x01-0x1F are refused.
        if (c > 0 && c < 0x20) {
            return "holds a control byte";
        }
        if (kReserved.find(c) != std::string_view::npos) {
            return std::string("holds '") + c + "'";
        }
    }
    if (part.back() == '.') {
        return "ends in a dot";
    }
    if (part.back() == ' ') {
        return "ends in a space";
    }
    return std::nullopt;
}

std::string windowsFileKey(std::string_view part) {
    const std::size_t kept = part.find_last_not_of(". ");
    return caseFolded(kept == std::string_view::npos ? part : part.substr(0, kept + 1));
}

std::string windowsSlashes(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

std::size_t windowsRootLength(std::string_view path) {
    std::size_t prefix = 0;
    bool share = path.starts_with("\\\\");
    if (path.starts_with("\\\\?\\")) {
        prefix = 4;
        share = false;
        if (asciiLowered(path.substr(4, 4)) == "unc\\") {
            prefix = 8;
            share = true;
        }
    }
    if (share) {
        // "\\server\share\": the server's component, then the share's.
        const std::size_t start = prefix == 0 ? 2 : prefix;
        return pastComponent(path, pastComponent(path, start));
    }
    const std::string_view rest = path.substr(prefix);
    if (rest.size() >= 2 && isDriveLetter(rest[0]) && rest[1] == ':') {
        return prefix + (rest.size() >= 3 && rest[2] == '\\' ? 3 : 2);
    }
    return prefix + (rest.starts_with('\\') ? 1 : 0);
}

std::string windowsFolderOf(std::string_view path) {
    const std::size_t last = path.find_last_of("\\:");
    if (last == std::string_view::npos) {
        return ".";
    }
    const std::size_t root = windowsRootLength(path);
    if (last < root) {
        std::string folder(path.substr(0, root));
        if (!folder.ends_with('\\') && !folder.ends_with(':')) {
            folder += '\\';  // "\\server\share" is the root "\\server\share\"
        }
        return folder;
    }
    if (path[last] == ':') {
        return std::string(path.substr(0, last + 1));
    }
    // A '\' after a ':' or another '\' stays, as a root's does.
    const bool keep = last > 0 && (path[last - 1] == ':' || path[last - 1] == '\\');
    return std::string(path.substr(0, keep ? last + 1 : last));
}

std::string windowsJoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !path.ends_with('\\') && !path.ends_with(':')) {
        path += '\\';
    }
    path += name;
    return path;
}

}  // namespace names
