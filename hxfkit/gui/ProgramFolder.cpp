#include "ProgramFolder.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ProgramPath.h"

namespace hxf {

QString dialogFolder(const QString& programFolder) {
    // access() asks the kernel, so a read-only mount counts as well as the permission bits.
    const QByteArray path = QFile::encodeName(programFolder);
    if (!programFolder.isEmpty() && ::access(path.constData(), W_OK | X_OK) == 0) {
        return programFolder;
    }
    return QDir::homePath();
}

QString dialogFolder() {
    return dialogFolder(QFileInfo(programPath()).absolutePath());
}

}  // namespace hxf
