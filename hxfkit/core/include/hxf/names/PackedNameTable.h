// Names met so far, by hash, in one 64-bit word each: some bits of the name's hash and a
// payload of the caller's (an entry's offset and a few bits of state), so that memory
// grows by 11 to 16 bytes a name however long the names are (the table is kept between
// half and three quarters full). A hash only says that a name may be there: the caller
// confirms each candidate by reading that entry's name again from the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace hxf {

class PackedNameTable {
public:
    // Payloads hold `payloadBits` bits (40 to 42) and are never 0; the rest of each word keeps
    // the high bits of the hash. At most `limit` names are added.
    explicit PackedNameTable(unsigned payloadBits, std::size_t limit = SIZE_MAX);

    using Slot = std::size_t;
    // The slot of the first payload added with `hash` for which `confirm` is true.
    std::optional<Slot> find(std::uint64_t hash,
                             const std::function<bool(std::uint64_t payload)>& confirm) const;
    std::uint64_t payload(Slot slot) const { return m_words[slot] & m_payloadMask; }
    void setPayload(Slot slot, std::uint64_t payload);
    // False, and nothing added, when the table holds its limit.
    bool add(std::uint64_t hash, std::uint64_t payload);
    std::size_t size() const { return m_used; }
    bool full() const { return m_used >= m_limit; }
    std::size_t bytes() const { return m_words.size() * sizeof(std::uint64_t); }

private:
    Slot firstSlot(std::uint64_t word) const;
    std::uint64_t checkBits(std::uint64_t hash) const;
    void grow();
    void place(std::uint64_t word);

    unsigned m_payloadBits;
    std::uint64_t m_payloadMask;
    std::size_t m_limit;
    std::vector<std::uint64_t> m_words;  // 0: free
    std::size_t m_used = 0;
};

}  // namespace hxf
