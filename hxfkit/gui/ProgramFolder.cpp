#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "sys/FileStatus.h"

namespace hxf {

QString dialogFolder(const QString& programFolder) {
    if (sys::mayWriteIn(QFile::encodeName(programFolder).toStdString())) {
        return programFolder;
    }
    return QDir::homePath();
}

QString dialogFolder() {
    return dialogFolder(QCoreApplication::applicationDirPath());
}

}  // namespace hxf
