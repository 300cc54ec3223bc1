/*
 * Picks the starting folder by testing write access on the path in the file system's encoding;
 * without an argument, programPath() supplies the folder.
 */
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ProgramPath.h"

#include "sys/FileStatus.h"

namespace hxf {

QString dialogFolder(const QString& programFolder) {
    if (sys::mayWriteIn(QFile::encodeName(programFolder).toStdString())) {
        return programFolder;
    }
    return QDir::homePath();
}

QString dialogFolder() {
    return dialogFolder(QFileInfo(programPath()).absolutePath());
}

}  // namespace hxf
