/*
 * A hash table from FNV-1a name hashes to offsets, with linear probing. It keeps no names: as two
 * names can share a hash, find lets the caller's `confirm` decide whether an offset is the right
 * one.
 */
#include "hxf/names/NameHashes.h"

namespace hxf {

std::uint64_t NameHashes::hashOf(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

std::size_t NameHashes::firstSlot(std::uint64_t hash) const {
    // The high bits mix best after FNV's last multiplication.
    return static_cast<std::size_t>(hash >> 20) & (m_slots.size() - 1);
}

std::optional<std::int64_t> NameHashes::find(
    std::uint64_t hash, const std::function<bool(std::int64_t offset)>& confirm) const {
    // Masking wraps the probe only if the slot count is a power of two. A negative offset marks a
    // free slot and ends the search.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = firstSlot(hash); m_slots[i].offset >= 0; i = (i + 1) & mask) {
        if (m_slots[i].hash == hash && confirm(m_slots[i].offset)) {
            return m_slots[i].offset;
        }
    }
    return std::nullopt;
}

void NameHashes::add(std::uint64_t hash, std::int64_t offset) {
    // Three quarters full at most, so that probes stay short.
    if (4 * (m_used + 1) > 3 * m_slots.size()) {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        m_used = 0;
        for (const Slot& slot : old) {
            if (slot.offset >= 0) {
                add(slot.hash, slot.offset);
            }
        }
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = firstSlot(hash);
    // Equal hashes are not merged; each takes a slot of its own, and find tries them in turn.
    while (m_slots[i].offset >= 0) {
        i = (i + 1) & mask;
    }
    m_slots[i] = Slot{hash, offset};
    ++m_used;
}

}  // namespace hxf
