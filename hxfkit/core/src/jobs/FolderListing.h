// One folder of a tree being packed: its items in the order the image stores them; and what
// a walk of a tree would reach: the bytes it would pack, the files changed after a time.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "sys/FileStatus.h"
#include "sys/FolderListing.h"

namespace hxf {

struct ListedItem {
    std::string name;
    bool isFolder = false;
    bool isRegular = false;  // a regular file, or a link to one
    std::string key;         // the name as the image stores it, for NameLess
};

// The items of `folder` (ending with '/') whose names do not begin with '.', in the
// system's order; `onFile` is called with each name that is not a folder as it is found.
// Throws sys::Error when the folder cannot be read.
void listFolder(const std::string& folder, std::vector<ListedItem>& items,
                const std::function<void(const std::string& name)>& onFile = {});

// Puts a listing in NameLess order of the stored names; equal names keep their order.
void sortListing(std::vector<ListedItem>& items);

// Calls `onFile` with the status of each regular file below `folder` (ending with the
// separator) that a walk would reach, each real folder once; a folder that cannot be read is
// passed over (packing says why it cannot read it). Returns early once `stopRequested`, when
// given, is true.
void forEachFileBelow(const std::string& folder,
                      const std::function<void(const sys::FileStatus& file)>& onFile,
                      const std::function<bool()>& stopRequested = {});

// The bytes of the regular files below `folder` (ending with '/') that a walk would reach,
// each real folder counted once.
std::int64_t bytesBelow(const std::string& folder);

// Older than every file.
inline constexpr std::int64_t kBeforeAnyFile = std::numeric_limits<std::int64_t>::min();

struct FilesBelow {
    std::uint64_t newer = 0;               // the files changed later than asked
    std::int64_t newest = kBeforeAnyFile;  // when the newest of them changed
};

// The regular files below `folder` (no separator at its end) that a walk would reach and
// that changed later than `after` (sys::FileStatus's `modified`); a folder that is missing or
// cannot be read holds none. Returns early, with what it has counted, once `stopRequested`
// is true. After an unpack every file of out_hxf is newer than the newest of an older
// in_hxf: packing in_hxf then most likely leaves the user's work out.
FilesBelow filesBelow(const std::string& folder, std::int64_t after,
                      const std::function<bool()>& stopRequested);

}  // namespace hxf
