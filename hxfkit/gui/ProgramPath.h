// The path of the program the user started. hxfkit hands its window over to the program
// hxfkit-window with its own absolute path as argv[0], so that the window's title and the
// folder its dialogs start in stay hxfkit's.
#pragma once

#include <QString>
#include <QStringList>

namespace hxf {

// The first of `arguments` when it is an absolute path, `executable` otherwise.
QString programPath(const QStringList& arguments, const QString& executable);
// programPath() of the running application's arguments and file.
QString programPath();

}  // namespace hxf
