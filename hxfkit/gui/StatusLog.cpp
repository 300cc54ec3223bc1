#include "StatusLog.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace hxf {

void insertFirstLine(QPlainTextEdit& log, const QString& line, const QTextCharFormat& format) {
    QTextCursor cursor(log.document());  // at the start; the view's own cursor stays put
    // Inside an edit block the cursor does not lay out the line again to learn its own
    // horizontal place, which costs more than the insertion itself.
    cursor.beginEditBlock();
    // The format is given: looking up the one at the start costs a tenth.
    cursor.insertText(line + QLatin1Char('\n'), format);
    cursor.endEditBlock();
}

StatusLog::StatusLog(QPlainTextEdit& log) : m_log(log) {
    m_failure.setForeground(kFailureColour);
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(kRepaintMs);
    QObject::connect(&m_repaint, &QTimer::timeout, [this] { repaint(); });
}

void StatusLog::insert(const QString& line, bool failure) {
    {
        // The view sets its scroll bar anew at every change of the document's size, which
        // costs more than the insertion; repaint() tells it once for all lines since.
        const QSignalBlocker quiet(m_log.document()->documentLayout());
        insertFirstLine(m_log, line, failure ? m_failure : m_plain);
    }
    if (!m_repaint.isActive()) {
        // Lines that follow within the interval are painted together.
        m_log.setUpdatesEnabled(false);
        m_repaint.start();
    }
}

void StatusLog::repaint() {
    QAbstractTextDocumentLayout* layout = m_log.document()->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
    m_log.setUpdatesEnabled(true);
    // At once: the next line may come before a queued paint and hold painting off again.
    m_log.repaint();
}

}  // namespace hxf
