// Whether a file may become an entry's data: a player shows the boot animation and the
// pictures it finds, and a PNG picked instead of an animation would leave it with none. An
// entry that holds an ANI1 animation, or whose name ends in .ani, takes only a whole ANI1
// animation; one that holds a BMP picture, or a .bmp name given a BMP picture, only a whole
// BMP picture (pictures/BmpWhole.h), and one of another shape is worth a warning. Any other data
// are firmware's own business and are taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sys/File.h"

namespace hxf {

// The entry whose data are to be replaced, or the name of the one to be added.
struct DataTarget {
    std::string storedName;             // the entry's name as stored (or as given, when added)
    std::vector<std::uint8_t> oldHead;  // the first bytes of its data; empty when added
    std::uint64_t oldLength = 0;
};

// Throws Refused, its line starting with `which` and naming what the file holds and what
// the entry needs, when the file does not fit; with `force`, that becomes a warning. The
// warnings (each starting with `which`) are returned.
std::vector<std::string> checkNewData(const std::string& which, const DataTarget& target,
                                      const sys::File& data, const std::string& dataName,
                                      bool force);

}  // namespace hxf
