#include "hxf/names/TaggedHashes.h"

#include <gtest/gtest.h>

namespace hxf {
namespace {

// A spread of hashes, as a hash function gives them.
std::uint64_t hashNumber(std::uint64_t i) {
    return (i + 1) * 0x9E3779B97F4A7C15ull;
}

TEST(TaggedHashes, KeepsEveryTagAsTheTableGrows) {
    TaggedHashes hashes(4);
    for (std::uint64_t i = 0; i < 10'000; ++i) {
        hashes.set(hashNumber(i), 1 + i % 3);
    }
    for (std::uint64_t i = 0; i < 10'000; ++i) {
        ASSERT_EQ(hashes.find(hashNumber(i)), 1 + i % 3) << i;
    }
    EXPECT_EQ(hashes.find(hashNumber(10'000)), 0u);
}

TEST(TaggedHashes, ASecondTagReplacesTheFirstAndLowBitsAreNotPartOfTheHash) {
    TaggedHashes hashes(4);
    hashes.set(0x100, 1);
    hashes.set(0x102, 2);  // the same hash but for its tag bits
    EXPECT_EQ(hashes.find(0x101), 2u);
    // A hash of 0 is a hash like any other, not a free slot.
    hashes.set(0, 3);
    EXPECT_EQ(hashes.find(0), 3u);
    EXPECT_EQ(hashes.find(0x200), 0u);
}

}  // namespace
}  // namespace hxf
