// What unpacking into an empty out_hxf makes of the names it meets, one after the other:
// which file each name would create, which would replace the file of an earlier entry,
// and which could not be created at all. It follows the unpacker's steps (a folder for
// each backslash, then the file) and the system's rules for a path.
//
// Each folder and file is kept as one word: bits of a hash of its path, the offset of the
// entry that made it and which of that entry's steps it was. A hash that matches is
// confirmed by reading that entry's name again from the image and walking it anew, so no
// outcome rests on a hash alone. At most kLimit folders and files are kept (the table
// stays below 32 MiB), and entries that begin past 4 GiB into the file are not followed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hxf/names/PackedNameTable.h"
#include "sys/File.h"

namespace hxf {

class UnpackedTree {
public:
    static constexpr std::size_t kLimit = 2'000'000;

    enum class Outcome { Created, Replaces, CannotCreate, NotFollowed };
    struct Result {
        Outcome outcome = Outcome::Created;
        std::string reason;  // why the file cannot be created
        // The entry whose file it replaces, or whose file or folder stands in its way.
        std::int64_t earlier = -1;
    };

    // `image` holds the entries, open for the tree's whole life. With `windowsNames`,
    // names that differ only in case are one file or folder and a name's length is
    // counted in UTF-16 units, as on Windows.
    UnpackedTree(const sys::File& image, bool windowsNames);

    // The parts of the name of the entry at `offset`, which unpacking does not refuse
    // (it stays inside out_hxf). Throws sys::Error when an earlier entry's name cannot be
    // read again.
    Result add(const std::vector<std::string>& parts, std::int64_t offset);

    // Whether some entry was not followed because the tree holds kLimit folders and files.
    bool limitReached() const { return m_limitReached; }
    // Whether some entry was not followed because it begins past 4 GiB.
    bool pastOffsets() const { return m_pastOffsets; }
    std::size_t bytes() const { return m_names.bytes(); }

private:
    enum class Kind { None, Folder, File };
    struct Step {
        std::string name;        // folded where case does not count
        std::string_view shown;  // as the entry names it
        std::uint64_t hash = 0;  // of the path up to here
    };

    std::string keyOf(std::string_view step) const;
    struct Found {
        Kind kind = Kind::None;
        std::int64_t offset = -1;  // of the entry that made it
    };
    // What an earlier entry made at `path`, confirmed.
    Found kindAt(const std::vector<Step>& path) const;
    bool record(const std::vector<Step>& path, std::int64_t offset, unsigned push);

    const sys::File& m_image;
    bool m_windowsNames = false;
    PackedNameTable m_names;
    bool m_limitReached = false;
    bool m_pastOffsets = false;
    // The folders of the last entry followed: known to be there, so that the common case
    // (entries grouped by folder) reads no name again.
    std::vector<std::string> m_lastFolders;
};

}  // namespace hxf
