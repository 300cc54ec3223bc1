#include "FindField.h"

#include <QKeyEvent>

namespace hxf::gui {

FindField::FindField(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("findField"));
    setClearButtonEnabled(true);
}

void FindField::keyPressEvent(QKeyEvent* event) {
    const auto call = [event](const std::function<void()>& action) {
        if (action) {
            action();
        }
        event->accept();
    };
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            call(event->modifiers() & Qt::ShiftModifier ? previous : next);
            return;
        case Qt::Key_Escape:
            call(closed);
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

}  // namespace hxf::gui
