// The folder the file dialogs start in: the program's own folder, where the program runs
// from a folder of the user's (a build, an unpacked archive); an installed program's folder
// (/usr/bin) holds no images and takes none, so there the dialogs start in the home folder.
#pragma once

#include <QString>

namespace hxf {

// `programFolder` when the user may write there, the user's home folder otherwise.
QString dialogFolder(const QString& programFolder);
// dialogFolder() of the running program's folder.
QString dialogFolder();

}  // namespace hxf
