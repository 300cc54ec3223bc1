// The workbench's find field: Enter finds the next name, Shift+Enter the previous one, and
// Escape closes the field.
#pragma once

#include <QLineEdit>
#include <functional>

namespace hxf::gui {

class FindField : public QLineEdit {
public:
    explicit FindField(QWidget* parent = nullptr);

    std::function<void()> next;
    std::function<void()> previous;
    std::function<void()> closed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace hxf::gui
