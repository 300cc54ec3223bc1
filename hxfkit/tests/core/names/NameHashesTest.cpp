/*
 * The table maps a name's hash to offsets, and a caller's callback decides which offset really
 * belongs to the name. The tests cover an empty table, two offsets under one hash, a refused match
 * and growth to thousands of entries.
 */
#include "hxf/names/NameHashes.h"

#include <gtest/gtest.h>

#include <set>

namespace hxf {
namespace {

TEST(NameHashes, AHashFindsOnlyWhatTheCallerConfirms) {
    NameHashes names;
    const std::uint64_t hash = NameHashes::hashOf("boot.ani");
    // The callback accepts anything, so nullopt can only mean that no entry was there to offer.
    EXPECT_EQ(names.find(hash, [](std::int64_t) { return true; }), std::nullopt);
    // Two names with one hash: the confirmation tells them apart.
    names.add(hash, 64);
    names.add(hash, 100);
    std::set<std::int64_t> asked;
    const auto found = names.find(hash, [&asked](std::int64_t offset) {
        asked.insert(offset);
        return offset == 100;
    });
    EXPECT_EQ(found, std::optional<std::int64_t>(100));
    // Offset 64 must have been offered and refused before 100 was accepted; a refusal does not end
    // the search.
    EXPECT_EQ(asked, (std::set<std::int64_t>{64, 100}));
    EXPECT_EQ(names.find(hash, [](std::int64_t) { return false; }), std::nullopt);
    EXPECT_EQ(names.find(NameHashes::hashOf("Boot.ani"), [](std::int64_t) { return true; }),
              std::nullopt);
}

TEST(NameHashes, EveryNameIsFoundAfterTheTableGrows) {
    NameHashes names;
    constexpr int kNames = 5000;
    for (int i = 0; i < kNames; ++i) {
        names.add(NameHashes::hashOf("file" + std::to_string(i)), i);
    }
    for (int i = 0; i < kNames; ++i) {
        // The offset equals the name's number, so the callback accepts exactly one entry even if
        // hashes coincide.
        const auto found = names.find(NameHashes::hashOf("file" + std::to_string(i)),
                                      [i](std::int64_t offset) { return offset == i; });
        ASSERT_EQ(found, std::optional<std::int64_t>(i));
    }
}

}  // namespace
}  // namespace hxf
