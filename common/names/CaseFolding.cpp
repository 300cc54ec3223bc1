#include "names/CaseFolding.h"

#include <cstddef>
#include <optional>

namespace names {

namespace {

// Capitals whose small letters lie at one distance from them, `count` in a row: the one table
// of the non-ASCII pairs. Code points, not glyphs: Greek, Cyrillic and Latin capitals look
// alike.
struct CaseRun {
    char32_t capital;  // the first capital of the run
    char32_t lower;    // the first capital's small letter
    char32_t count;
};

constexpr CaseRun kCaseRuns[] = {
    {U'\u0391', U'\u03B1', 17},  // Greek Alpha to Rho (U+03A2 is no letter)
    {U'\u03A3', U'\u03C3', 7},   // Greek Sigma to Omega (GBK holds no final sigma)
    {U'\u0401', U'\u0451', 1},   // Cyrillic Io
    {U'\u0410', U'\u0430', 32},  // Cyrillic A to Ya
    {U'\u2160', U'\u2170', 10},  // Roman numerals one to ten (GBK holds no small eleven, twelve)
    {U'\uFF21', U'\uFF41', 26},  // fullwidth Latin A to Z
};

struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The lead byte of a character of more than one byte: its mark, how many bytes it takes and
// the smallest code point that needs as many (below it, the form is overlong).
struct Form {
    unsigned char mask;
    unsigned char mark;
    std::size_t length;
    char32_t least;
};

constexpr Form kForms[] = {
    {0xE0, 0xC0, 2, 0x80},
    {0xF0, 0xE0, 3, 0x800},
    {0xF8, 0xF0, 4, 0x10000},
};

// The character that starts at `at`, or nothing when the bytes there are not valid UTF-8
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, past U+10FFFF).
std::optional<Decoded> decodeAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return Decoded{lead, 1};
    }
    for (const Form& form : kForms) {
        if ((lead & form.mask) != form.mark) {
            continue;
        }
        if (text.size() - at < form.length) {
            return std::nullopt;
        }
        char32_t codePoint = lead & static_cast<unsigned char>(~form.mask);
        for (std::size_t i = 1; i < form.length; ++i) {
            const auto byte = static_cast<unsigned char>(text[at + i]);
            if (!isContinuation(byte)) {
                return std::nullopt;
            }
            codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (codePoint < form.least || codePoint > 0x10FFFF || surrogate) {
            return std::nullopt;
        }
        return Decoded{codePoint, form.length};
    }
    return std::nullopt;  // a continuation byte, or a byte that starts no character
}

void appendUtf8(std::string& text, char32_t codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The small letter of a capital, or nothing for any other character.
std::optional<char32_t> lowerOf(char32_t codePoint) {
    if (codePoint >= U'A' && codePoint <= U'Z') {
        return codePoint - U'A' + U'a';
    }
    for (const CaseRun& run : kCaseRuns) {
        if (codePoint >= run.capital && codePoint < run.capital + run.count) {
            return codePoint - run.capital + run.lower;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<CasePair> nonAsciiCasePairs() {
    std::vector<CasePair> pairs;
    for (const CaseRun& run : kCaseRuns) {
        for (char32_t i = 0; i < run.count; ++i) {
            CasePair pair;
            appendUtf8(pair.capital, run.capital + i);
            appendUtf8(pair.lower, run.lower + i);
            pairs.push_back(std::move(pair));
        }
    }
    return pairs;
}

std::string caseFolded(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::optional<Decoded> character = decodeAt(utf8, at);
        if (!character) {
            folded += utf8[at++];  // not UTF-8: the byte as it is
            continue;
        }
        if (const std::optional<char32_t> lower = lowerOf(character->codePoint)) {
            appendUtf8(folded, *lower);
        } else {
            folded += utf8.substr(at, character->length);
        }
        at += character->length;
    }
    return folded;
}

}  // namespace names
