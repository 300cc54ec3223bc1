// A record of the names met so far that grows by 16 bytes a name, however long the names
// are: a 64-bit hash of each and the offset of the entry that holds it. A hash only says
// that a name may have been met; the caller confirms it by reading that entry's name again
// (from the image, which is on disk), so a collision of hashes is never taken for a match.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace hxf {

class NameHashes {
public:
    // FNV-1a over the bytes of `name`.
    static std::uint64_t hashOf(std::string_view name);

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

}  // namespace hxf
