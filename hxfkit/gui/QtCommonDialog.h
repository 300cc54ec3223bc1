// The file chooser CD1 in Qt's form: Qt's modal open and save dialogs.
#pragma once

#include <QString>

#include "CommonDialog.h"

class QWidget;

namespace hxf {

class QtCommonDialog : public TCommonDialog_MS {
public:
    // `owner` is the window the dialogs are modal to; it may be null.
    explicit QtCommonDialog(QWidget* owner = nullptr) : m_owner(owner) {}

    bool ShowOpen() override;
    bool ShowSave() override;

private:
    QWidget* m_owner;
};

// A filter of descriptions and patterns between vertical bars, with ';' between the patterns
// of one type, in Qt's form: ".hxf filename|*.hxf" becomes ".hxf filename (*.hxf)".
QString qtFilter(const std::string& filter);

}  // namespace hxf
