// Opens an ANI1 file for the commands that show its frames: the checks that fail are told
// as lines, and the whole frames are read even when the file is cut or damaged.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Ani1.h"
#include "Lines.h"
#include "sys/File.h"

namespace reelforge {

struct Animation {
    std::unique_ptr<FileSource> source;
    Ani1Contents contents;
};

// Prints "FILE: CHECK: expected …, found …" for each failed check. Returns nothing (after a
// line saying why) when the file cannot be read or its frames have no layout we know.
// Throws EInOutError when a line cannot be printed.
std::optional<Animation> openAnimation(const std::string& path, std::ostream& out);

// True when `path` names the same file as the open `file`.
bool isSameFile(const std::string& path, const sys::File& file);

}  // namespace reelforge
