/*
 * Trusts the first argument only when it is absolute; a relative one such as "./hxfkit", or an
 * empty list, gives the executable's path.
 */
#include "ProgramPath.h"

#include <QCoreApplication>
#include <QDir>

namespace hxf {

QString programPath(const QStringList& arguments, const QString& executable) {
    if (!arguments.isEmpty() && QDir::isAbsolutePath(arguments.first())) {
        return arguments.first();
    }
    return executable;
}

QString programPath() {
    return programPath(QCoreApplication::arguments(), QCoreApplication::applicationFilePath());
}

}  // namespace hxf
