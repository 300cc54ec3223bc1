#include "hxf/names/TaggedHashes.h"

namespace hxf {

namespace {

// The hash without its tag bits; never 0, which marks a free slot.
std::uint64_t keyOf(std::uint64_t hash) {
    const std::uint64_t key = hash & ~TaggedHashes::kTagBits;
    return key == 0 ? TaggedHashes::kTagBits + 1 : key;
}

}  // namespace

std::size_t TaggedHashes::slotOf(std::uint64_t key) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = static_cast<std::size_t>(key >> 2) & mask;
    while (m_slots[i] != 0 && (m_slots[i] & ~kTagBits) != key) {
        i = (i + 1) & mask;
    }
    return i;
}

std::uint64_t TaggedHashes::find(std::uint64_t hash) const {
    return m_slots[slotOf(keyOf(hash))] & kTagBits;
}

void TaggedHashes::set(std::uint64_t hash, std::uint64_t tag) {
    // Three quarters full at most, so probes stay short.
    if (4 * (m_used + 1) > 3 * m_slots.size()) {
        std::vector<std::uint64_t> old(m_slots.size() * 2, 0);
        old.swap(m_slots);
        m_used = 0;
        for (const std::uint64_t slot : old) {
            if (slot != 0) {
                set(slot, slot & kTagBits);
            }
        }
    }
    const std::uint64_t key = keyOf(hash);
    const std::size_t i = slotOf(key);
    m_used += m_slots[i] == 0 ? 1u : 0u;
    m_slots[i] = key | (tag & kTagBits);
}

}  // namespace hxf
