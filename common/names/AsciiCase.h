// ASCII letters in one case: the fold that Windows applies to device names, that the image's
// name order (NameLess) and file-name suffixes compare by. Every byte outside 'A'-'Z' stays
// as it is, so GBK's and UTF-8's multi-byte characters pass untouched.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace names {

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string asciiLowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
    return lower;
}

inline std::string asciiUppered(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), asciiUpper);
    return upper;
}

// Whether `text` ends with `suffix`, ASCII letters in either case.
inline bool endsWithAsciiFolded(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           asciiLowered(text.substr(text.size() - suffix.size())) == asciiLowered(suffix);
}

}  // namespace names
