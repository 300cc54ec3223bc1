#include "VerdictPanel.h"

#include <QStringList>
#include <QVBoxLayout>

#include "WorkbenchLabels.h"
#include "text/Escaping.h"

namespace hxf::gui {

namespace {

QString resultWord(const WorkbenchLabels& labels, CheckResult result) {
    switch (result) {
        case CheckResult::Passed:
            return labels.passed;
        case CheckResult::Warned:
            return labels.warned;
        case CheckResult::Failed:
            return labels.failed;
        case CheckResult::NotRun:
            return labels.notRun;
    }
    return {};
}

}  // namespace

VerdictPanel::VerdictPanel(workbench::Language language, QWidget* parent)
    : QWidget(parent),
      m_language(language),
      m_line(new QLabel(this)),
      m_note(new QLabel(this)),
      m_checks(new QListWidget(this)) {
    m_line->setObjectName(QStringLiteral("verdictLine"));
    m_line->setTextFormat(Qt::PlainText);
    QFont bold = m_line->font();
    bold.setBold(true);
    m_line->setFont(bold);
    m_note->setObjectName(QStringLiteral("verdictNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_checks->setObjectName(QStringLiteral("checks"));
    m_checks->setMaximumHeight(120);
    const auto chosen = [this](const QListWidgetItem* item) {
        if (item != nullptr) {
            selectNamed(*item);
        }
    };
    connect(m_checks, &QListWidget::itemActivated, this, chosen);
    connect(m_checks, &QListWidget::itemClicked, this, chosen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_line);
    layout->addWidget(m_note);
    layout->addWidget(m_checks);
}

void VerdictPanel::clear() {
    m_line->clear();
    m_note->clear();
    m_checks->clear();
}

void VerdictPanel::showVerdict(const workbench::Verdict& verdict) {
    clear();
    m_line->setText(QString::fromStdString(verdict.line));
    m_note->setText(QString::fromStdString(verdict.note));
    const WorkbenchLabels& labels = labelsFor(m_language);
    for (const workbench::CheckLine& line : verdict.checks) {
        QString text =
            QString::fromStdString(workbench::text::checkName(m_language, line.check.name)) +
            QStringLiteral(": ") + resultWord(labels, line.check.result);
        QStringList details;
        for (const std::string& detail : line.check.details) {
            details.append(QString::fromStdString(escaping::shownLine(detail)));
        }
        if (!details.isEmpty()) {
            text += QStringLiteral(" - ") + details.join(QStringLiteral("; "));
        }
        auto* item = new QListWidgetItem(text, m_checks);
        QVariantList entries;
        for (const std::uint32_t entry : line.entries) {
            entries.append(entry);
        }
        item->setData(Qt::UserRole, entries);
    }
}

void VerdictPanel::selectNamed(const QListWidgetItem& item) const {
    // The first entry the check names that the tree shows (a replaced one is not).
    for (const QVariant& entry : item.data(Qt::UserRole).toList()) {
        if (selectEntry && selectEntry(entry.toUInt())) {
            return;
        }
    }
}

}  // namespace hxf::gui
