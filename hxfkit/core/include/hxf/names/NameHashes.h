// A record of the names met so far that grows by 16 bytes a name, however long the names
// are: a 64-bit hash of each and the offset of the entry that holds it. A hash only says
// that a name may have been met; the caller confirms it by reading that entry's name again
// (from the image, which is on disk), so a collision of hashes is never taken for a match.
//
// The hash is keyed with a secret drawn once a process, so that names chosen to share one
// hash (a flood that would make every lookup walk all of them) cannot be made in advance.
// Nothing shown may depend on a hash: only which names are compared.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace hxf {

class NameHashes {
public:
    // SipHash-2-4 of the bytes of `name` under this process's key.
    static std::uint64_t hashOf(std::string_view name);
    // SipHash-2-4 under a given key, for its test vectors.
    static std::uint64_t keyedHash(std::string_view name, std::uint64_t key0, std::uint64_t key1);

    // The offset of the first name added with `hash` for which `confirm(offset)` is true.
    std::optional<std::int64_t> find(std::uint64_t hash,
                                     const std::function<bool(std::int64_t offset)>& confirm) const;
    void add(std::uint64_t hash, std::int64_t offset);

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::int64_t offset = -1;  // -1: empty
    };
    std::size_t firstSlot(std::uint64_t hash) const;

    std::vector<Slot> m_slots = std::vector<Slot>(1024);
    std::size_t m_used = 0;
};

// For tests: while one lives, every name has the same hash, so that every lookup meets
// every name recorded and only the confirmation can tell them apart.
class ConstantNameHash {
public:
    ConstantNameHash();
    ~ConstantNameHash();
    ConstantNameHash(const ConstantNameHash&) = delete;
    ConstantNameHash& operator=(const ConstantNameHash&) = delete;
};

}  // namespace hxf
