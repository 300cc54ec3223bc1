/*
 * Shows Qt's open and save dialogs and sends both results through one helper, so a cancel is
 * handled alike; the filter is converted at each showing.
 */
#include "CommonDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace hxf {

namespace {

bool chosen(const QString& path, QString& fileName) {
    if (path.isEmpty()) {
        return false;  // cancelled
    }
    fileName = path;
    return true;
}

}  // namespace

bool TCommonDialog_MS::ShowOpen() {
    return chosen(QFileDialog::getOpenFileName(m_owner, QString(), InitDir, qtFilter(Filter)),
                  FileName);
}

bool TCommonDialog_MS::ShowSave() {
    // No default suffix: a name typed without an extension reaches the job without one.
    return chosen(QFileDialog::getSaveFileName(m_owner, QString(), InitDir, qtFilter(Filter)),
                  FileName);
}

QString qtFilter(const QString& filter) {
    // Splitting an empty string still gives one empty part, which would become a nameless type "
    // (*)".
    if (filter.isEmpty()) {
        return QString();
    }
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList types;
    // Parts are taken in pairs: "Images|*.hxf;*.bin|Other" gives "Images (*.hxf *.bin);;Other
    // (*)", as the last description has no patterns.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString patterns = i + 1 < parts.size() ? parts[i + 1] : QStringLiteral("*");
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        types.append(parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return types.join(QStringLiteral(";;"));
}

}  // namespace hxf
