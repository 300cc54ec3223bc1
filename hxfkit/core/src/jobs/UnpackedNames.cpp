#include "UnpackedNames.h"

namespace hxf {

namespace {

constexpr std::uint64_t kStateBits = 3;

}  // namespace

std::uint64_t UnpackedNames::hashOf(std::string_view path) {
    // FNV-1a, with the state bits cleared.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : path) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    // The upper bits spread better than FNV's lowest ones; 0 marks a free slot.
    hash ^= hash >> 29;
    return (hash & ~kStateBits) == 0 ? kStateBits + 1 : hash & ~kStateBits;
}

void UnpackedNames::record(std::string_view path, State state) {
    const std::uint64_t hash = hashOf(path);
    const State known = findHash(hash);
    if (known < state) {
        insert(hash, state);
    }
}

UnpackedNames::State UnpackedNames::find(std::string_view path) const {
    return findHash(hashOf(path));
}

UnpackedNames::State UnpackedNames::findHash(std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = (hash >> 2) & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0) {
            return kUnknown;
        }
        if ((slot & ~kStateBits) == hash) {
            return static_cast<State>(slot & kStateBits);
        }
    }
}

void UnpackedNames::insert(std::uint64_t hash, State state) {
    // Three quarters full at most, so probes stay short.
    if (4 * (m_used + 1) > 3 * m_slots.size()) {
        std::vector<std::uint64_t> old(m_slots.size() * 2, 0);
        old.swap(m_slots);
        m_used = 0;
        for (const std::uint64_t slot : old) {
            if (slot != 0) {
                insert(slot & ~kStateBits, static_cast<State>(slot & kStateBits));
            }
        }
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = (hash >> 2) & mask;
    while (m_slots[i] != 0 && (m_slots[i] & ~kStateBits) != hash) {
        i = (i + 1) & mask;
    }
    m_used += m_slots[i] == 0 ? 1u : 0u;
    m_slots[i] = hash | state;
}

}  // namespace hxf
