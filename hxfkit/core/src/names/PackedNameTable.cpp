#include "hxf/names/PackedNameTable.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace hxf {

namespace {

constexpr std::size_t kFirstSize = 1024;

// The slots needed for `names` at three quarters full.
std::size_t slotsFor(std::size_t names) {
    return names / 3 * 4 + 4;
}

}  // namespace

PackedNameTable::PackedNameTable(unsigned payloadBits, std::size_t limit)
    : m_payloadBits(payloadBits),
      m_payloadMask((std::uint64_t{1} << payloadBits) - 1),
      m_limit(limit),
      m_words(std::min(kFirstSize, slotsFor(limit)), 0) {}

PackedNameTable::Slot PackedNameTable::firstSlot(std::uint64_t word) const {
    // The hash bits a word keeps, scaled to the table (which need not be a power of two),
    // so that a word finds its place again when the table grows.
    return static_cast<Slot>(((word >> m_payloadBits) * m_words.size()) >> (64 - m_payloadBits));
}

std::uint64_t PackedNameTable::checkBits(std::uint64_t hash) const {
    return hash & ~m_payloadMask;
}

std::optional<PackedNameTable::Slot> PackedNameTable::find(
    std::uint64_t hash, const std::function<bool(std::uint64_t payload)>& confirm) const {
    const std::uint64_t check = checkBits(hash);
    for (Slot i = firstSlot(check); m_words[i] != 0; i = i + 1 == m_words.size() ? 0 : i + 1) {
        if ((m_words[i] & ~m_payloadMask) == check && confirm(m_words[i] & m_payloadMask)) {
            return i;
        }
    }
    return std::nullopt;
}

void PackedNameTable::setPayload(Slot slot, std::uint64_t payload) {
    if (payload == 0 || payload > m_payloadMask) {
        throw std::logic_error("a payload that a packed name table cannot hold");
    }
    m_words[slot] = (m_words[slot] & ~m_payloadMask) | payload;
}

bool PackedNameTable::add(std::uint64_t hash, std::uint64_t payload) {
    if (full()) {
        return false;
    }
    if (payload == 0 || payload > m_payloadMask) {
        throw std::logic_error("a payload that a packed name table cannot hold");
    }
    if (4 * (m_used + 1) > 3 * m_words.size()) {
        grow();
    }
    place(checkBits(hash) | payload);
    ++m_used;
    return true;
}

void PackedNameTable::grow() {
    // By half again, so that the table stays at least half full; never past what the
    // limit needs.
    const std::size_t size = std::min(m_words.size() + m_words.size() / 2, slotsFor(m_limit));
    std::vector<std::uint64_t> old =
        std::exchange(m_words, std::vector<std::uint64_t>(std::max(size, m_words.size() + 1), 0));
    for (const std::uint64_t word : old) {
        if (word != 0) {
            place(word);
        }
    }
}

void PackedNameTable::place(std::uint64_t word) {
    Slot i = firstSlot(word);
    while (m_words[i] != 0) {
        i = i + 1 == m_words.size() ? 0 : i + 1;
    }
    m_words[i] = word;
}

}  // namespace hxf
