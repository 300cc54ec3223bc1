// The files an unpack has met, by their path below the output folder: whether the image
// holds one there and whether this job wrote it. Each path is kept as a hash and the
// offset of the entry that named it, so memory grows by at most 16 bytes a path; a hash
// that matches is confirmed by reading that entry's name from the image again, so no
// decision about a file rests on a hash alone. Where file names follow the Windows rules,
// paths that differ only in case (names::caseFolded) are one file, and so one path here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hxf/names/PackedNameTable.h"
#include "sys/File.h"

namespace hxf {

// Thrown by the record when an earlier entry's name cannot be read again: the image changed
// under the job.
struct NameNotReadAgain {
    sys::Error error;
};

class UnpackedNames {
public:
    // `image` is the image being unpacked, open for the record's whole life. `foldCase`:
    // letters that differ only in case are the same in a path, as on Windows.
    UnpackedNames(const sys::File& image, bool foldCase);

    enum State : std::uint64_t { kUnknown = 0, kInImage = 1, kWritten = 2 };

    // The path below the output folder that an entry's parts lead to, '/' between its names.
    static std::string placeOf(const std::vector<std::string>& parts);

    // `path` is placeOf the entry at `offset`. A state never goes back: a path written once
    // stays written.
    void record(std::string_view path, std::int64_t offset, State state);
    State find(std::string_view path) const;

private:
    std::string keyOf(std::string_view path) const;
    std::optional<PackedNameTable::Slot> slotOf(const std::string& key) const;

    const sys::File& m_image;
    bool m_foldCase = false;
    PackedNameTable m_paths;
};

}  // namespace hxf
