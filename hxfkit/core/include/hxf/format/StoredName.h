// An entry's name read again from its image, by the entry's offset: the records of names
// met keep only a hash and an offset, and confirm a match by comparing the names.
#pragma once

#include <cstdint>
#include <string>

#include "sys/File.h"

namespace hxf {

// The name stored in the entry that begins at `offset` (all its bytes), the one reader of a
// name by its entry's offset. Throws sys::Error when the image no longer holds an entry with
// a name there (it changed since it was read).
std::string storedNameAt(const sys::File& image, std::int64_t offset);

// How many names storedNameAt has read in this process: the tests that bound the work of
// a record count them.
std::uint64_t storedNameReads();

}  // namespace hxf
