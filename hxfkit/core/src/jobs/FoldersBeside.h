// How the two folders beside a repack's target stand to each other: in_hxf, which repack
// packs, and out_hxf, which unpack fills and where users make their edits. After an unpack
// every file of out_hxf is newer than the newest of an older in_hxf: packing in_hxf then
// most likely leaves the user's work out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace hxf {

struct FoldersBeside {
    std::uint64_t packedFiles = 0;  // files below in_hxf
    // Files below out_hxf changed later than the newest file below in_hxf; every file of
    // out_hxf when in_hxf holds none.
    std::uint64_t newerUnpacked = 0;
};

// Walks `packed` and `unpacked` as repack walks a tree (names beginning with '.' passed
// over, each real folder once); a folder that is missing or cannot be read counts as
// holding nothing. Returns early, with what it has counted, once `stopRequested` is true.
FoldersBeside weighFoldersBeside(const std::string& packed, const std::string& unpacked,
                                 const std::function<bool()>& stopRequested);

}  // namespace hxf
