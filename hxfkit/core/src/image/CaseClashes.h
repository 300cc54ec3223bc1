// Files of an image whose paths differ only in case: unpacked on Linux they are two files,
// but a player's FAT file system and Windows take them for one, so one replaces the other
// there. Compared on the paths unpacking resolves (decoded, folded by names::caseFolded:
// A-Z and the capitals of GBK's other pairs, such as fullwidth, Greek and Cyrillic letters);
// a hash and an offset are kept per file in one word, and the earlier entry's name is read
// again from the image to confirm a match. At most `limit` files are kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hxf/format/EntryReader.h"
#include "hxf/names/PackedNameTable.h"
#include "sys/File.h"

namespace hxf {

class CaseClashes {
public:
    struct Clash {
        std::int64_t offset = 0;  // of the earlier entry
        std::string name;         // its name as stored, up to a zero byte
    };

    CaseClashes(const sys::File& image, std::size_t limit);

    // `entry`, a file that unpacking writes, against the files before it: the earlier file
    // whose path differs from its path only in case. Throws sys::Error when that entry's
    // name cannot be read again.
    std::optional<Clash> add(const Entry& entry);

private:
    const sys::File& m_image;
    PackedNameTable m_folded;
};

}  // namespace hxf
