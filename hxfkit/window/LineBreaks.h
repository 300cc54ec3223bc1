// Where the log may wrap a long line, the same in every form of the window: after a space or
// a path separator, and around Chinese and Japanese characters; never inside a name such as
// "简体中文.lng" or "boot_01.bmp". Text in UTF-16, as the Win32 controls hold it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace hxf {

// Whether a line may wrap between the UTF-16 units `before` and `after`.
bool mayBreakBetween(char16_t before, char16_t after);

// The nearest place at which `text` may wrap to the left of `position` (0 when there is
// none). `Char` is a 16-bit unit: char16_t, or wchar_t on Windows.
template <class Char>
std::size_t breakLeftOf(std::basic_string_view<Char> text, std::size_t position) {
    for (std::size_t at = std::min(position, text.size()); at > 1; --at) {
        if (mayBreakBetween(static_cast<char16_t>(text[at - 2]),
                            static_cast<char16_t>(text[at - 1]))) {
            return at - 1;
        }
    }
    return 0;
}

// The nearest place at which `text` may wrap to the right of `position` (the text's end when
// there is none).
template <class Char>
std::size_t breakRightOf(std::basic_string_view<Char> text, std::size_t position) {
    for (std::size_t at = position + 1; at < text.size(); ++at) {
        if (mayBreakBetween(static_cast<char16_t>(text[at - 1]), static_cast<char16_t>(text[at]))) {
            return at;
        }
    }
    return text.size();
}

}  // namespace hxf
