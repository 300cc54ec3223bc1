/*
 * Checks pictures::naturalLess, first by sorting lists that show its rules and then by asking it
 * about pairs for what std::sort needs of a comparison.
 */
#include "pictures/NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace reelforge {
namespace {

using Names = std::vector<std::string>;

TEST(NaturalOrder, NumbersCompareByValue) {
    // "f_2" comes before "f_10" because 2 is less than 10. Equal values are told apart by their
    // zeros, fewer first: 2, 02, 002. The numbers of over twenty digits fit no 64-bit integer.
    // Capitals come before small letters.
    const std::pair<Names, Names> cases[] = {
        {{"f_10.bmp", "f_2.bmp", "f_1.bmp", "f_12.bmp", "f_11.bmp", "f_3.bmp"},
         {"f_1.bmp", "f_2.bmp", "f_3.bmp", "f_10.bmp", "f_11.bmp", "f_12.bmp"}},
        {{"b", "a10", "a9", "a"}, {"a", "a9", "a10", "b"}},
        {{"x2y10", "x2y9", "x10y1"}, {"x2y9", "x2y10", "x10y1"}},
        {{"f_002", "f_2", "f_02", "f_1"}, {"f_1", "f_2", "f_02", "f_002"}},
        {{"99999999999999999999999", "100000000000000000000000", "7"},
         {"7", "99999999999999999999999", "100000000000000000000000"}},
        {{"B", "a", "A"}, {"A", "B", "a"}},
    };
    for (const auto& [given, sorted] : cases) {
        Names names = given;
        std::sort(names.begin(), names.end(), pictures::naturalLess);
        EXPECT_EQ(names, sorted);
    }
}

TEST(NaturalOrder, IsAStrictOrder) {
    const Names names{"", "a", "a0", "a00", "a1", "a01", "a1b", "a10", "b", "0", "00", "1"};
    for (const std::string& a : names) {
        EXPECT_FALSE(pictures::naturalLess(a, a)) << a;
        for (const std::string& b : names) {
            if (a != b) {
                // Exactly one direction may hold for two different names, even for "a1" and "a01",
                // whose numbers are equal.
                EXPECT_NE(pictures::naturalLess(a, b), pictures::naturalLess(b, a))
                    << a << " " << b;
            }
        }
    }
}

}  // namespace
}  // namespace reelforge
