#include "LogFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <stdexcept>

namespace hxf {

namespace {

[[noreturn]] void refuse(const QString& path, const QString& reason) {
    throw std::runtime_error(
        QStringLiteral("cannot save the log to %1: %2").arg(path, reason).toStdString());
}

}  // namespace

void saveLog(const QTextDocument& log, const QString& path) {
    const QFileInfo target(path);
    // Replacing a link would write where the link points; the user chose the link's name.
    if (target.isSymLink()) {
        refuse(path, QStringLiteral("it is a symbolic link"));
    }
    if (target.exists() && !target.isFile()) {
        refuse(path, QStringLiteral("it is not a regular file"));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        refuse(path, file.errorString());
    }
    // Line by line: the log may be long, and no second copy of it is needed.
    for (QTextBlock block = log.begin(); block.isValid(); block = block.next()) {
        const bool last = !block.next().isValid();
        if (last && block.text().isEmpty()) {
            break;  // the empty line after the last line break
        }
        const QByteArray line = block.text().toUtf8() + '\n';
        if (file.write(line) != line.size()) {
            file.cancelWriting();
            refuse(path, file.errorString());
        }
    }
    if (!file.commit()) {
        refuse(path, file.errorString());
    }
}

}  // namespace hxf
