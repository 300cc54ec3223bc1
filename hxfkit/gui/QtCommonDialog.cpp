/*
 * Shows Qt's file dialogs for a chooser whose fields are standard strings, converting the folder
 * and filter on the way in and the chosen path on the way out.
 */
#include "QtCommonDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace hxf {

namespace {

bool chosen(const QString& path, std::string& fileName) {
    // Qt returns a null string on cancel, so the test comes before fileName is overwritten.
    if (path.isEmpty()) {
        return false;  // cancelled
    }
    // The path is kept as UTF-8, whatever the locale.
    fileName = path.toStdString();
    return true;
}

}  // namespace

bool QtCommonDialog::ShowOpen() {
    return chosen(QFileDialog::getOpenFileName(m_owner, QString(), QString::fromStdString(InitDir),
                                               qtFilter(Filter)),
                  FileName);
}

bool QtCommonDialog::ShowSave() {
    // No default suffix: a name typed without an extension reaches the job without one.
    return chosen(QFileDialog::getSaveFileName(m_owner, QString(), QString::fromStdString(InitDir),
                                               qtFilter(Filter)),
                  FileName);
}

QString qtFilter(const std::string& filter) {
    QStringList types;
    // A type "Images" with patterns "*.hxf" and "*.bin" becomes "Images (*.hxf *.bin)"; no types
    // at all give an empty filter.
    for (const FileType& type : fileTypes(filter)) {
        QStringList patterns;
        for (const std::string& pattern : type.patterns) {
            patterns.append(QString::fromStdString(pattern));
        }
        types.append(QString::fromStdString(type.description) + QStringLiteral(" (") +
                     patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return types.join(QStringLiteral(";;"));
}

}  // namespace hxf
