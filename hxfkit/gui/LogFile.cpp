#include "LogFile.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <stdexcept>

#include "sys/AtomicFile.h"
#include "sys/Error.h"
#include "sys/FileStatus.h"

namespace hxf {

namespace {

[[noreturn]] void refuse(const QString& path, const QString& reason) {
    throw std::runtime_error(
        QStringLiteral("cannot save the log to %1: %2").arg(path, reason).toStdString());
}

void writeLines(const QTextDocument& log, sys::File& file) {
    // Line by line: the log may be long, and no second copy of it is needed.
    for (QTextBlock block = log.begin(); block.isValid(); block = block.next()) {
        const bool last = !block.next().isValid();
        if (last && block.text().isEmpty()) {
            break;  // the empty line after the last line break
        }
        const QByteArray line = block.text().toUtf8() + '\n';
        file.writeAll(line.constData(), static_cast<std::size_t>(line.size()));
    }
}

}  // namespace

void saveLog(const QTextDocument& log, const QString& path) {
    const std::string target = QFile::encodeName(path).toStdString();
    const std::optional<sys::FileStatus> status = sys::statusOf(target, sys::Links::NoFollow);
    // Replacing a link would write where the link points; the user chose the link's name.
    if (status && status->kind == sys::FileKind::Link) {
        refuse(path, QStringLiteral("it is a symbolic link"));
    }
    if (status && status->kind != sys::FileKind::Regular) {
        refuse(path, QStringLiteral("it is not a regular file"));
    }
    try {
        sys::AtomicFile::Options options;
        options.noun = "log";
        options.permissionsRequired = false;
        sys::AtomicFile file(target, options);
        writeLines(log, file.file());
        file.commit();
    } catch (const sys::AtomicFile::NotRegularTarget&) {
        refuse(path, QStringLiteral("it is not a regular file"));
    } catch (const sys::Error& error) {
        refuse(path, QString::fromStdString(error.reason()));
    }
}

}  // namespace hxf
