#include "LineBreaks.h"

#include <string_view>

namespace hxf {

namespace {

bool endsAWord(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\\' || c == u'/';
}

// Ideographs and kana: a line may wrap before and after each.
bool isIdeograph(char16_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF);
}

// Full-width punctuation (",", ":", "。", ...): a line may wrap after it, never before.
bool isWidePunctuation(char16_t c) {
    return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Punctuation that stays with the word before it: "a.bin", "文件错误:PATH".
bool staysWithTheWordBefore(char16_t c) {
    return std::u16string_view(u".,:;!?)]}%").find(c) != std::u16string_view::npos;
}

}  // namespace

bool mayBreakBetween(char16_t before, char16_t after) {
    if (endsAWord(before) || isWidePunctuation(before)) {
        return true;
    }
    if (isWidePunctuation(after) || staysWithTheWordBefore(after)) {
        return false;
    }
    return isIdeograph(before) || isIdeograph(after);
}

}  // namespace hxf
