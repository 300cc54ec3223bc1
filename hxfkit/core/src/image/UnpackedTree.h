// What unpacking into an empty out_hxf makes of the names it meets, one after the other:
// which file each name would create, which would replace the file of an earlier entry,
// and which could not be created at all. It follows the unpacker's steps (a folder for
// each backslash, then the file) and the system's rules for a path, but keeps only a hash
// of each folder and file it has seen, so memory grows by a few bytes an entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hxf/names/TaggedHashes.h"

namespace hxf {

class UnpackedTree {
public:
    enum class Outcome { Created, Replaces, CannotCreate };
    struct Result {
        Outcome outcome = Outcome::Created;
        std::string reason;  // why the file cannot be created
    };

    // With `foldCase`, names that differ only in the case of ASCII letters are one file or
    // folder, as on Windows.
    explicit UnpackedTree(bool foldCase = false) : m_foldCase(foldCase) {}

    // The parts of a name that unpacking does not refuse (it stays inside out_hxf).
    Result add(const std::vector<std::string>& parts);

private:
    enum Kind : std::uint64_t { kNone = 0, kFolder = 1, kFile = 2 };

    std::uint64_t hashOf(const std::vector<std::string_view>& path) const;

    TaggedHashes m_names{1024};
    bool m_foldCase = false;
};

}  // namespace hxf
