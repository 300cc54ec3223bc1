// The status log's one operation: a new line goes in as the first line.
#pragma once

class QPlainTextEdit;
class QString;

namespace hxf {

// Puts `line` and a line break before the first character of `log`, so that every earlier
// line moves down by one. Costs the same however long the log has grown.
void insertFirstLine(QPlainTextEdit& log, const QString& line);

}  // namespace hxf
