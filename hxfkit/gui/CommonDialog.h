// The file chooser CD1: a starting folder, one filter and the chosen file's path, shown as a
// modal open or save dialog. Tests put a fake in its place that returns a chosen path.
#pragma once

#include <QString>

class QWidget;

namespace hxf {

class TCommonDialog_MS {
public:
    // `owner` is the window the dialogs are modal to; it may be null.
    explicit TCommonDialog_MS(QWidget* owner = nullptr) : m_owner(owner) {}
    virtual ~TCommonDialog_MS() = default;
    TCommonDialog_MS(const TCommonDialog_MS&) = delete;
    TCommonDialog_MS& operator=(const TCommonDialog_MS&) = delete;

    // Full path of the file chosen by the last dialog that was not cancelled.
    QString FileName;
    // File types as descriptions and patterns between vertical bars: "Images|*.hxf".
    QString Filter;
    // The folder the dialogs start in.
    QString InitDir;

    // Each shows its modal dialog and returns true when a file was chosen; a cancelled
    // dialog returns false and leaves FileName as it was.
    virtual bool ShowOpen();
    virtual bool ShowSave();

private:
    QWidget* m_owner;
};

// A filter of descriptions and patterns between vertical bars, with ';' between the patterns
// of one type, in Qt's form: ".hxf filename|*.hxf" becomes ".hxf filename (*.hxf)".
QString qtFilter(const QString& filter);

}  // namespace hxf
