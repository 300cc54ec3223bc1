// How the two folders beside a repack's target stand to each other: in_hxf, which repack
// packs, and out_hxf, which unpack fills and where users make their edits. After an unpack
// every file of out_hxf is newer than the newest of an older in_hxf: packing in_hxf then
// most likely leaves the user's work out.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace hxf {

// Older than every file.
inline constexpr std::int64_t kBeforeAnyFile = std::numeric_limits<std::int64_t>::min();

struct FilesBelow {
    std::uint64_t newer = 0;               // the files changed later than asked
    std::int64_t newest = kBeforeAnyFile;  // when the newest of them changed
};

// The regular files below `folder` that repack would reach (names beginning with '.' passed
// over, each real folder once) and that changed later than `after` (sys::FileStatus's
// `modified`); a folder that is missing or cannot be read holds none. Returns early, with
// what it has counted, once `stopRequested` is true.
FilesBelow filesBelow(const std::string& folder, std::int64_t after,
                      const std::function<bool()>& stopRequested);

}  // namespace hxf
