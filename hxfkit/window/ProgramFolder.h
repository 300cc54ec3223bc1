// The folder the file dialogs start in: the program's own folder, where the program runs
// from a folder of the user's (a build, an unpacked archive); an installed program's folder
// (/usr/bin, Program Files) holds no images and takes none, so there the dialogs start in the
// user's home folder.
#pragma once

#include <string>

namespace hxf {

// `programFolder` when the user may write there, the user's home folder otherwise.
std::string dialogFolder(const std::string& programFolder);

}  // namespace hxf
