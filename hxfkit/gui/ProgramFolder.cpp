#include "ProgramFolder.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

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
    return dialogFolder(QCoreApplication::applicationDirPath());
}

}  // namespace hxf
