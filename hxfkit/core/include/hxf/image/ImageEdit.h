// Changes one entry of an image in one step: the data of an entry replaced, an entry added
// where repack would put it, or an entry removed. Every other byte of the body keeps its
// place in the order; the header is written afresh with the new size and checksum, and
// the new image takes the old one's place whole, or not at all (as repack's does), or is
// written to a file of its own, leaving the image as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hxf/base/Outcome.h"

namespace hxf {

enum class EditKind { Replace, Add, Remove };

struct ImageEdit {
    EditKind kind = EditKind::Replace;
    std::string image;
    // As a person gives it: '/' or '\' between folders. Replace and Remove resolve it as
    // unpacking names files ("." and ".." resolved); Add stores it as given.
    std::string name;
    std::string file;  // the new data (Replace and Add)
};

struct EditOptions {
    // Takes a file that does not fit the entry (NewDataCheck.h) with a warning, not refused.
    bool force = false;
    // Where the new image goes; empty: in the image's place. Never the image's own file.
    std::string output;
};

struct EditResult {
    std::int64_t offset = 0;  // where the entry begins (began, for Remove)
    std::uint32_t dataLength = 0;
    std::int64_t imageSize = 0;
    std::uint32_t checksum = 0;
    // Each starting with the image and the entry: what was taken all the same.
    std::vector<std::string> warnings;
};

// Ends as Outcome.h says, the image as it was unless it is done: throws Refused (what() names
// the image or the file, the entry and the reason), Stopped when `stopRequested` says so, or
// sys::Error (for a read of the image or the file, or a write of the new image).
EditResult editImage(const ImageEdit& edit, const EditOptions& options,
                     const std::function<bool()>& stopRequested = {});
inline EditResult editImage(const ImageEdit& edit,
                            const std::function<bool()>& stopRequested = {}) {
    return editImage(edit, EditOptions(), stopRequested);
}

// The names of a stored name's folders and file, as the image stores them (GBK bytes),
// split where decodeEntryName splits.
std::vector<std::string> storedNameParts(std::string_view name);

// Whether repack's walk writes the file `a` before the file `b` (both as storedNameParts
// gives them): level by level, NameLess on the names of the first level where they part.
bool walkLess(const std::vector<std::string>& a, const std::vector<std::string>& b);

}  // namespace hxf
