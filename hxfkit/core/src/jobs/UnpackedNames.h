// The files an unpack has met, by their path below the output folder: whether the image
// holds one there and whether this job wrote it. Only a 64-bit hash of each path is kept,
// so memory grows by a few bytes a name. Where file names follow the Windows rules, paths
// that differ only in ASCII case are one file, and so one path here.
#pragma once

#include <cstdint>
#include <string_view>

#include "hxf/names/TaggedHashes.h"

namespace hxf {

class UnpackedNames {
public:
    // `foldCase`: A-Z and a-z are the same letter in a path, as on Windows.
    explicit UnpackedNames(bool foldCase = false) : m_foldCase(foldCase) {}

    enum State : std::uint64_t { kUnknown = 0, kInImage = 1, kWritten = 2 };

    // `path` is below the output folder, '/' between its names. A state never goes back:
    // a path written once stays written.
    void record(std::string_view path, State state);
    State find(std::string_view path) const;

private:
    std::uint64_t hashOf(std::string_view path) const;

    bool m_foldCase = false;
    TaggedHashes m_paths{256};
};

}  // namespace hxf
