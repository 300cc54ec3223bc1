// 64-bit hashes of names, each with a tag of two bits, in an open-addressing table of one
// word a slot: memory grows by at most 11 bytes a name (the table is kept at most three
// quarters full), however long the names are. The tag takes the hash's two low bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hxf {

class TaggedHashes {
public:
    static constexpr std::uint64_t kTagBits = 3;

    // `slots` is a power of two.
    explicit TaggedHashes(std::size_t slots) : m_slots(slots, 0) {}

    // The tag stored with `hash` (its two low bits ignored), 0 when there is none.
    std::uint64_t find(std::uint64_t hash) const;
    // Stores `tag` (1 to 3) with `hash`, replacing the tag it had.
    void set(std::uint64_t hash, std::uint64_t tag);

private:
    std::size_t slotOf(std::uint64_t key) const;

    std::vector<std::uint64_t> m_slots;
    std::size_t m_used = 0;
};

}  // namespace hxf
