// What the code page conversions decide the same on every system: ASCII as it is, and no
// private-use character either way.
#include "CodePage.h"

#include <algorithm>

#include "CodePageConversion.h"
#include "PrivateUse.h"

namespace sys {

namespace {

// ASCII reads the same in GBK and in UTF-8, and most names are ASCII.
bool isAscii(std::string_view text) {
    // Where char is signed, a byte such as 0xB0 would compare as negative and pass for ASCII
    // without the cast.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<std::string> convertGbkToUtf8(std::string_view gbk) {
    if (isAscii(gbk)) {
        return std::string(gbk);
    }
    std::optional<std::string> utf8 = systemGbkToUtf8(gbk);
    // The user-defined areas decode to private-use characters on Windows, and not on Linux.
    if (utf8 && containsPrivateUse(*utf8)) {
        return std::nullopt;
    }
    return utf8;
}

std::optional<std::string> convertUtf8ToGbk(std::string_view utf8) {
    if (isAscii(utf8)) {
        return std::string(utf8);
    }
    if (containsPrivateUse(utf8)) {
        return std::nullopt;
    }
    return systemUtf8ToGbk(utf8);
}

}  // namespace sys
