// What verify's tests share: an image verified from its bytes, the results in check order,
// and images made of entries.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "ani1/Ani1Layout.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/image/ImageVerification.h"
#include "sys/PathSyntax.h"

namespace hxf {

// One letter each, so that a row of eleven results fits on a line of a test table.
constexpr auto P = CheckResult::Passed;
constexpr auto F = CheckResult::Failed;
constexpr auto N = CheckResult::NotRun;
constexpr auto W = CheckResult::Warned;
using Results = std::array<CheckResult, 11>;

// The order is part of the contract: resultsOf compares by position, and tests pick checks by
// index, such as 6 for the entry names and 8 for duplicates.
const char* const kCheckNames[] = {"header magic", "header title", "image size",  "image checksum",
                                   "entries",      "end of image", "entry names", "files",
                                   "duplicates",   "animations",   "named data"};

// Only names the folder out_hxf and does not create it; a test that wants something there must put
// it there first. `windowsNames` follows the host unless given.
inline Verification verifyBytes(const test::TempDir& dir, const std::string& bytes,
                                bool windowsNames = sys::fileNamesAreWindows()) {
    test::writeFile(dir / "fw.hxf", bytes);
    return verifyImage(sys::File::openRead(dir / "fw.hxf"), {}, dir / "out_hxf", windowsNames);
}

// A wrong number of checks is reported without stopping, so the loop is bounded by both sizes.
inline Results resultsOf(const Verification& verification) {
    Results results{};
    EXPECT_EQ(verification.checks.size(), results.size());
    for (std::size_t i = 0; i < verification.checks.size() && i < results.size(); ++i) {
        EXPECT_EQ(verification.checks[i].name, kCheckNames[i]);
        results[i] = verification.checks[i].result;
    }
    return results;
}

// Four bytes replace four, so no offset moves, and the header is not brought up to date.
inline std::string withNumberAt(std::string image, std::size_t offset, std::uint32_t value) {
    image.replace(offset, 4, test::le32(value));
    return image;
}

// 13 + 19 + 4 bytes with the end marker, so kGood has 100.
const std::string kBody = test::imageBody({{"a", "xyz"}, {"sub\\b", "hello"}});
const std::string kGood = test::imageWithHeader(kBody);

// Adds no end marker: the body must bring its own.
inline std::string image(const std::string& body) {
    return test::imageWithHeader(body);
}

inline std::string files(const std::vector<std::pair<std::string, std::string>>& entries) {
    return test::imageWithHeader(test::imageBody(entries));
}

}  // namespace hxf
