// The letters a Windows file system takes for one, as it does (and wine with it): ASCII A-Z
// and a-z, and the non-ASCII pairs of a capital and a small letter that the GBK code page
// holds (fullwidth Latin, Greek, Cyrillic and Roman numerals). Two names that fold to the
// same text are one file there and two files on Linux.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace names {

// A capital and its small letter, each in UTF-8.
struct CasePair {
    std::string capital;
    std::string lower;  // the small letter
};

// The non-ASCII pairs, in the order of their capitals' code points: 24 Greek letters, 33
// Cyrillic, 10 Roman numerals and 26 fullwidth Latin letters, 93 in all.
std::vector<CasePair> nonAsciiCasePairs();

// `utf8` with every capital of A-Z and of the non-ASCII pairs turned into its small letter;
// every other character stays as it is, byte for byte. Bytes that are not valid UTF-8 pass
// through unchanged, one at a time, and the characters after them are folded.
std::string caseFolded(std::string_view utf8);

}  // namespace names
