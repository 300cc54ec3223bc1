/*
 * Checks a table that finds an offset by the 64-bit hash of a name. Names can share a hash, so
 * find passes candidate offsets to a callback and returns the one it accepts, or nullopt. The
 * hashing itself is tested against known vectors and for its key.
 */
#include "hxf/names/NameHashes.h"

#include <gtest/gtest.h>

#include <set>

namespace hxf {
namespace {

TEST(NameHashes, AHashFindsOnlyWhatTheCallerConfirms) {
    NameHashes names;
    const std::uint64_t hash = NameHashes::hashOf("boot.ani");
    // Even a callback that accepts everything gets nothing from an empty table.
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
    // This needs 64, which was added first, to be offered first: a search that met 100 at once
    // would end there.
    EXPECT_EQ(asked, (std::set<std::int64_t>{64, 100}));
    EXPECT_EQ(names.find(hash, [](std::int64_t) { return false; }), std::nullopt);
    EXPECT_EQ(names.find(NameHashes::hashOf("Boot.ani"), [](std::int64_t) { return true; }),
              std::nullopt);
}

TEST(NameHashes, TheHashIsSipHash24UnderAKeyOfTheProcess) {
    // The reference vectors: key 00 01 .. 0f, messages of 0 and 15 bytes 00 01 ...
    const std::uint64_t k0 = 0x0706050403020100ull;
    const std::uint64_t k1 = 0x0f0e0d0c0b0a0908ull;
    EXPECT_EQ(NameHashes::keyedHash("", k0, k1), 0x726fdb47dd0e0e31ull);
    // Built byte by byte because the message starts with a zero byte, at which a string literal
    // would end.
    std::string fifteen;
    for (char c = 0; c < 15; ++c) {
        fifteen += c;
    }
    EXPECT_EQ(NameHashes::keyedHash(fifteen, k0, k1), 0xa129ca6149be45e5ull);
    // Names are hashed under a key of this process, not under a known one.
    EXPECT_NE(NameHashes::hashOf("boot.ani"), NameHashes::keyedHash("boot.ani", 0, 0));
    EXPECT_EQ(NameHashes::hashOf("boot.ani"), NameHashes::hashOf("boot.ani"));
    {
        // While this object lives, all names get one hash. The inner block ends its life before
        // the last check, which needs the real hash back.
        const ConstantNameHash constant;
        EXPECT_EQ(NameHashes::hashOf("a"), NameHashes::hashOf("b"));
    }
    EXPECT_NE(NameHashes::hashOf("a"), NameHashes::hashOf("b"));
}

TEST(NameHashes, EveryNameIsFoundAfterTheTableGrows) {
    NameHashes names;
    constexpr int kNames = 5000;
    for (int i = 0; i < kNames; ++i) {
        names.add(NameHashes::hashOf("file" + std::to_string(i)), i);
    }
    for (int i = 0; i < kNames; ++i) {
        // The index serves as the offset, so a name found under another's entry would be noticed.
        const auto found = names.find(NameHashes::hashOf("file" + std::to_string(i)),
                                      [i](std::int64_t offset) { return offset == i; });
        ASSERT_EQ(found, std::optional<std::int64_t>(i));
    }
}

}  // namespace
}  // namespace hxf
