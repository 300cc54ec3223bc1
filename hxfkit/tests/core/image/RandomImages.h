// Random images for the tests that compare what a reader of names predicts with what unpack
// makes: a few entries of names that meet every rule a file name passes through.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"

namespace hxf::test {

// Names that meet every rule a file name passes through on its way out of an image.
inline const std::vector<std::string> kNames = {
    "a",
    "b.bin",
    "a\\b",
    "sub\\deep\\c",
    "sub\\",
    "sub\\.",
    "d\\..",
    "..\\up",
    "\\abs",
    "x/y",
    "sub/z",
    "a\\..\\e",
    std::string("f") + '\0' + "..\\..\\g",
    std::string(256, 'n'),
    "\xD6\xD0\xCE\xC4\\\xB2\xE2.bin",
    "\xFF\xFE",
    // Names a Windows machine cannot take.
    "nul.txt",
    "sub\\trail.",
    "a:b",
};

// A random image: a few entries, now and then an end marker, a bad name length or bytes
// cut off the end, with a correct header so that only the entries decide.
inline std::string randomImage(std::mt19937& random) {
    std::string body;
    const int records = std::uniform_int_distribution<int>(0, 6)(random);
    for (int i = 0; i < records; ++i) {
        const int pick = std::uniform_int_distribution<int>(0, 9)(random);
        if (pick == 0) {
            body += test::le32(kEndMarker);
        } else if (pick == 1) {
            body += test::le32(kNameLimit + 1);
        } else {
            const std::string& name = kNames[random() % kNames.size()];
            body += test::entryBytes(name, std::string(random() % 3, 'd'));
        }
    }
    if (random() % 3 != 0) {
        body += test::le32(kEndMarker);
    }
    if (random() % 5 == 0 && !body.empty()) {
        body.resize(body.size() - 1 - random() % std::min<std::size_t>(body.size(), 6));
    }
    return test::imageWithHeader(body);
}

}  // namespace hxf::test
