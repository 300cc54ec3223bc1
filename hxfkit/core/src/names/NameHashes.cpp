/*
 * Hashes names with SipHash-2-4 under a random key and maps the hashes to offsets in an
 * open-addressed table. find and add both start at firstSlot and step forward with wraparound, so
 * they must agree on where a hash begins. Equal hashes are told apart by the caller's confirm, not
 * by the table. ConstantNameHash makes hashOf return one value for every name while it lives.
 */
#include "hxf/names/NameHashes.h"

#include <atomic>
#include <random>

namespace hxf {

namespace {

std::atomic<bool> g_constant{false};

struct ProcessKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

std::uint64_t randomWord(std::random_device& device) {
    return static_cast<std::uint64_t>(device()) << 32 ^ device();
}

// Made at the first call and then fixed for the process, so hashes differ from run to run and mean
// nothing outside this one.
const ProcessKey& processKey() {
    static const ProcessKey key = [] {
        std::random_device device;
        return ProcessKey{randomWord(device), randomWord(device)};
    }();
    return key;
}

std::uint64_t rotl(std::uint64_t x, int bits) {
    return x << bits | x >> (64 - bits);
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = rotl(v1, 13) ^ v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = rotl(v1, 17) ^ v2;
        v2 = rotl(v2, 32);
    }
    void absorb(std::uint64_t word) {
        v3 ^= word;
        round();
        round();
        v0 ^= word;
    }
};

std::uint64_t littleEndianWord(const unsigned char* bytes, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        word |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return word;
}

}  // namespace

std::uint64_t NameHashes::keyedHash(std::string_view name, std::uint64_t key0, std::uint64_t key1) {
    SipState s{key0 ^ 0x736f6d6570736575ull, key1 ^ 0x646f72616e646f6dull,
               key0 ^ 0x6c7967656e657261ull, key1 ^ 0x7465646279746573ull};
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    // The bytes that fill whole words: 19 bytes give 16, and the other 3 go into the last word.
    const std::size_t whole = name.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        s.absorb(littleEndianWord(bytes + i, 8));
    }
    // Absorbed even when no bytes are left over. The length, modulo 256, takes the top byte, and
    // at most 7 remaining bytes fill those below it.
    s.absorb(static_cast<std::uint64_t>(name.size()) << 56 |
             littleEndianWord(bytes + whole, name.size() - whole));
    s.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i) {
        s.round();
    }
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t NameHashes::hashOf(std::string_view name) {
    if (g_constant.load(std::memory_order_relaxed)) {
        return 0x5eed5eed5eed5eedull;
    }
    const ProcessKey& key = processKey();
    return keyedHash(name, key.k0, key.k1);
}

// Hashes taken before and after the switch do not match, so a table filled in one mode cannot be
// searched in the other.
ConstantNameHash::ConstantNameHash() {
    g_constant = true;
}

ConstantNameHash::~ConstantNameHash() {
    g_constant = false;
}

std::size_t NameHashes::firstSlot(std::uint64_t hash) const {
    // The mask works as a remainder only while the number of slots is a power of two; add keeps it
    // so by doubling.
    return static_cast<std::size_t>(hash >> 20) & (m_slots.size() - 1);
}

std::optional<std::int64_t> NameHashes::find(
    std::uint64_t hash, const std::function<bool(std::int64_t offset)>& confirm) const {
    const std::size_t mask = m_slots.size() - 1;
    // A negative offset marks a free slot and ends the search. add leaves a quarter of the slots
    // free, so the loop does end.
    for (std::size_t i = firstSlot(hash); m_slots[i].offset >= 0; i = (i + 1) & mask) {
        if (m_slots[i].hash == hash && confirm(m_slots[i].offset)) {
            return m_slots[i].offset;
        }
    }
    return std::nullopt;
}

// Does not look for an equal hash already present: each call takes a new slot. `offset` must not
// be negative, or the slot would still count as free.
void NameHashes::add(std::uint64_t hash, std::int64_t offset) {
    // Three quarters full at most, so that probes stay short.
    if (4 * (m_used + 1) > 3 * m_slots.size()) {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        // The calls below count the names again. They cannot trigger another doubling, as the new
        // table has room for all of them.
        m_used = 0;
        for (const Slot& slot : old) {
            if (slot.offset >= 0) {
                add(slot.hash, slot.offset);
            }
        }
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = firstSlot(hash);
    while (m_slots[i].offset >= 0) {
        i = (i + 1) & mask;
    }
    m_slots[i] = Slot{hash, offset};
    ++m_used;
}

}  // namespace hxf
