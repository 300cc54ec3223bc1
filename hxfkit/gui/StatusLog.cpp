#include "StatusLog.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace hxf {

void insertFirstLine(QPlainTextEdit& log, const QString& line) {
    QTextCursor cursor(log.document());  // at the start; the view's own cursor stays put
    cursor.insertText(line + QLatin1Char('\n'));
}

}  // namespace hxf
