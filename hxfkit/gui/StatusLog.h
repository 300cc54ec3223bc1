// The status log: each new line goes in as the first line. Workers wait for every line, so
// a line must cost the same however long the log has grown, and painting must not be paid
// once a line.
#pragma once

#include <QColor>
#include <QTextCharFormat>
#include <QTimer>

#include "WindowDesign.h"

class QPlainTextEdit;
class QString;

namespace hxf {

// The colour of lines that report a failure or a refusal: a red that keeps its contrast
// on light and on dark backgrounds alike.
inline constexpr QColor kFailureColour{design::kFailureColour.red, design::kFailureColour.green,
                                       design::kFailureColour.blue};

// Puts `line` and a line break before the first character of `log`, so that every earlier
// line moves down by one. Leaves the user's cursor where it was.
void insertFirstLine(QPlainTextEdit& log, const QString& line,
                     const QTextCharFormat& format = QTextCharFormat());

// Inserts lines on top of a shown log and paints it at most every `kRepaintMs` while lines
// stream in; the last line is painted at most that long after it went in.
class StatusLog {
public:
    static constexpr int kRepaintMs = 40;

    explicit StatusLog(QPlainTextEdit& log);
    StatusLog(const StatusLog&) = delete;
    StatusLog& operator=(const StatusLog&) = delete;

    // A `failure` line is shown in kFailureColour.
    void insert(const QString& line, bool failure = false);

private:
    void repaint();

    QPlainTextEdit& m_log;
    QTimer m_repaint;
    QTextCharFormat m_plain;
    QTextCharFormat m_failure;
};

}  // namespace hxf
