// The top of the workbench: the image's verdict line, the note that only its structure was
// checked, and its checks, one a line; choosing a check that names entries selects one.
#pragma once

#include <QLabel>
#include <QListWidget>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "hxf/workbench/OpenImage.h"

namespace hxf::gui {

class VerdictPanel : public QWidget {
public:
    explicit VerdictPanel(workbench::Language language, QWidget* parent = nullptr);

    void showVerdict(const workbench::Verdict& verdict);
    void clear();
    // Selects an entry in the tree; false for one the tree does not show.
    std::function<bool(std::uint32_t entry)> selectEntry;

    QLabel* line() const { return m_line; }
    QLabel* note() const { return m_note; }
    QListWidget* checks() const { return m_checks; }

private:
    void selectNamed(const QListWidgetItem& item) const;

    workbench::Language m_language;
    QLabel* m_line;
    QLabel* m_note;
    QListWidget* m_checks;
};

}  // namespace hxf::gui
