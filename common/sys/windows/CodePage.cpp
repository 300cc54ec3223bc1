#include <optional>

#include "../CodePageConversion.h"
#include "Win32.h"

namespace sys {

namespace {

// Windows' own name of GBK.
constexpr UINT kGbkCodePage = 936;

// Nothing for bytes that are not valid in `codePage`, which MB_ERR_INVALID_CHARS makes the
// call refuse instead of turning them into U+FFFD.
std::optional<std::wstring> toUtf16(UINT codePage, std::string_view text) {
    const int size = static_cast<int>(text.size());
    const int length =
        ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, result.data(), length);
    return result;
}

// Nothing when a character has no GBK form: the system would put its default character
// (or, without WC_NO_BEST_FIT_CHARS, a look-alike) in its place.
std::optional<std::string> toGbk(std::wstring_view text) {
    const int size = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int length = ::WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, text.data(), size,
                                             nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) {
        return std::nullopt;
    }
    std::string result(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, text.data(), size, result.data(),
                          length, nullptr, &usedDefault);
    if (usedDefault) {
        return std::nullopt;
    }
    return result;
}

}  // namespace

std::optional<std::string> systemGbkToUtf8(std::string_view gbk) {
    const std::optional<std::wstring> utf16 = toUtf16(kGbkCodePage, gbk);
    if (!utf16) {
        return std::nullopt;
    }
    return win::utf8(*utf16);
}

std::optional<std::string> systemUtf8ToGbk(std::string_view utf8) {
    const std::optional<std::wstring> utf16 = toUtf16(CP_UTF8, utf8);
    if (!utf16) {
        return std::nullopt;
    }
    return toGbk(*utf16);
}

}  // namespace sys
