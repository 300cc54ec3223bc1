// What differs between two images: the entries one holds and the other does not, the
// entries whose data differ, and the header fields. Entries are matched by name (up to a
// zero byte, as unpacking names the file) and, for a name stored more than once, by which
// time it is stored. Data are compared byte for byte; memory holds one small record per
// entry and two read buffers, whatever the images' size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sys/File.h"

namespace hxf {

struct DiffEntry {
    std::string name;         // as stored, up to a zero byte
    std::uint32_t which = 0;  // 0 for the first entry of this name, 1 for the second, ...
    std::int64_t dataOffset = 0;
    std::uint32_t dataLength = 0;
    std::uint32_t dataPresent = 0;  // fewer than dataLength when the image ends inside it
};

struct HeaderDifference {
    std::string field;
    std::string first;  // the values as shown
    std::string second;
};

struct ChangedEntry {
    DiffEntry first;
    DiffEntry second;
};

struct ImageDifference {
    std::vector<HeaderDifference> header;
    std::vector<DiffEntry> added;    // in the second image only, in its order
    std::vector<DiffEntry> removed;  // in the first image only, in its order
    std::vector<ChangedEntry> changed;
    std::uint64_t same = 0;
    // The entries both hold come in another order.
    bool reordered = false;

    bool entriesDiffer() const { return !added.empty() || !removed.empty() || !changed.empty(); }
};

// Throws sys::Error when an image cannot be read.
ImageDifference diffImages(const sys::File& first, const sys::File& second);

}  // namespace hxf
