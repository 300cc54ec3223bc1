/*
 * Checks a table that keeps a payload of limited width for each name hash. As with any hash, a
 * match is only a candidate: the callback confirms it by the payload, and the slot that find
 * returns is then used to read or replace that payload.
 */
#include "hxf/names/PackedNameTable.h"

#include <gtest/gtest.h>

#include <set>

#include "hxf/names/NameHashes.h"

namespace hxf {
namespace {

constexpr unsigned kPayloadBits = 42;

TEST(PackedNameTable, FindsOnlyWhatTheCallerConfirmsAndKeepsPayloadsAsItGrows) {
    PackedNameTable table(kPayloadBits);
    constexpr std::uint64_t kNames = 50'000;
    for (std::uint64_t i = 1; i <= kNames; ++i) {
        // The index sits above two low bits, so the payload is never zero, and the largest,
        // 200,001, fits easily into 42 bits.
        ASSERT_TRUE(table.add(NameHashes::hashOf("file" + std::to_string(i)), i << 2 | 1));
    }
    for (std::uint64_t i = 1; i <= kNames; ++i) {
        const auto slot = table.find(NameHashes::hashOf("file" + std::to_string(i)),
                                     [i](std::uint64_t payload) { return payload >> 2 == i; });
        ASSERT_TRUE(slot.has_value()) << i;
        // Only the two low bits change, so the index that the callback compares stays intact.
        table.setPayload(*slot, i << 2 | 2);
    }
    EXPECT_EQ(table.size(), kNames);
    // Between half and three quarters full: at most 16 bytes a name.
    EXPECT_LE(table.bytes(), 16 * kNames);
    const auto slot = table.find(NameHashes::hashOf("file7"), [](std::uint64_t) { return true; });
    ASSERT_TRUE(slot.has_value());
    EXPECT_EQ(table.payload(*slot), std::uint64_t{7} << 2 | 2);
    EXPECT_FALSE(table.find(NameHashes::hashOf("file7"), [](std::uint64_t) { return false; }));
}

TEST(PackedNameTable, OneHashForEveryNameStillFindsEachByItsConfirmation) {
    const ConstantNameHash constant;
    PackedNameTable table(kPayloadBits);
    for (std::uint64_t i = 1; i <= 3000; ++i) {
        table.add(NameHashes::hashOf(std::to_string(i)), i);
    }
    std::set<std::uint64_t> asked;
    // "x" was never added, but with one hash for all it reaches the same candidates, and only the
    // payload decides.
    const auto slot = table.find(NameHashes::hashOf("x"), [&asked](std::uint64_t payload) {
        asked.insert(payload);
        return payload == 2999;
    });
    ASSERT_TRUE(slot.has_value());
    EXPECT_EQ(table.payload(*slot), 2999u);
    EXPECT_GE(asked.size(), 2u);
}

TEST(PackedNameTable, StopsAtItsLimitAndStaysWithinItsSize) {
    constexpr std::size_t kLimit = 10'000;
    PackedNameTable table(kPayloadBits, kLimit);
    std::size_t added = 0;
    for (std::uint64_t i = 1; i <= 2 * kLimit; ++i) {
        // The second half of the names is refused by a false return, not by an exception.
        added += table.add(NameHashes::hashOf(std::to_string(i)), i) ? 1u : 0u;
    }
    EXPECT_EQ(added, kLimit);
    EXPECT_TRUE(table.full());
    // 10,000 / 3 * 4 + 4 is 13,336 slots, or 106,688 bytes: about three quarters full at the
    // limit.
    EXPECT_LE(table.bytes(), (kLimit / 3 * 4 + 4) * sizeof(std::uint64_t));
    EXPECT_TRUE(table.find(NameHashes::hashOf("1"), [](std::uint64_t p) { return p == 1; }));
}

TEST(PackedNameTable, RefusesAPayloadItCannotHold) {
    PackedNameTable table(kPayloadBits);
    // Allowed payloads run from 1 to 2^42 - 1. Values outside throw, while false is kept for a
    // full table.
    EXPECT_THROW(table.add(1, 0), std::logic_error);
    EXPECT_THROW(table.add(1, std::uint64_t{1} << kPayloadBits), std::logic_error);
}

}  // namespace
}  // namespace hxf
