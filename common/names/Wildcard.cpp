#include "Wildcard.h"

#include "AsciiCase.h"

namespace names {

namespace {

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the UTF-8 character at `at`: its lead byte and the continuation bytes after
// it, so that a malformed sequence still moves on by at least one byte.
std::size_t characterLength(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && isContinuation(text[end])) {
        ++end;
    }
    return end - at;
}

bool sameCharacter(std::string_view a, std::string_view b) {
    if (a.size() == 1 && b.size() == 1) {
        return asciiLower(a.front()) == asciiLower(b.front());
    }
    return a == b;
}

}  // namespace

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    // Where the last `*` was and where its run ended: on a mismatch the run grows by one
    // character and the rest is tried again, so no pattern takes more than quadratic time.
    std::size_t starAt = std::string_view::npos;
    std::size_t runEnd = 0;
    while (n < name.size()) {
        const std::size_t nameLength = characterLength(name, n);
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            runEnd = n;
            continue;
        }
        if (p < pattern.size()) {
            const std::size_t patternLength = characterLength(pattern, p);
            if (pattern[p] == '?' ||
                sameCharacter(pattern.substr(p, patternLength), name.substr(n, nameLength))) {
                p += patternLength;
                n += nameLength;
                continue;
            }
        }
        if (starAt == std::string_view::npos) {
            return false;
        }
        p = starAt + 1;
        runEnd += characterLength(name, runEnd);
        n = runEnd;
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace names
