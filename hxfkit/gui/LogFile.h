// Saving the status log as a text file.
#pragma once

class QString;
class QTextDocument;

namespace hxf {

// Writes every line of `log`, as shown (newest first), to `path` as UTF-8 text, each line
// ending in a line feed. The file appears whole or not at all; a link, a folder or a device
// at `path` is refused. Throws std::runtime_error naming the path and the reason.
void saveLog(const QTextDocument& log, const QString& path);

}  // namespace hxf
