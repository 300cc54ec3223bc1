#include "EntryPane.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "WorkbenchLabels.h"
#include "text/Escaping.h"

namespace hxf::gui {

using workbench::DataKind;

namespace {

// Small enough to show at once, large enough to fill the pane.
constexpr std::uint64_t kTextPageBytes = 64 * 1024;
constexpr std::size_t kHexPageRows = 512;

QString shown(const std::string& text) {
    return QString::fromStdString(escaping::shownLine(text));
}

bool isText(const DataKind& kind) {
    return kind.kind == DataKind::Kind::Text || kind.kind == DataKind::Kind::Utf8Text ||
           kind.kind == DataKind::Kind::GbkText;
}

QString row(const QString& label, const QString& value) {
    return label + QStringLiteral(": ") + value;
}

}  // namespace

EntryPane::EntryPane(workbench::Language language, QWidget* parent)
    : QWidget(parent),
      m_language(language),
      m_details(new QLabel(this)),
      m_content(new QPlainTextEdit(this)) {
    m_details->setObjectName(QStringLiteral("entryDetails"));
    m_details->setTextFormat(Qt::PlainText);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details->setWordWrap(true);
    m_content->setObjectName(QStringLiteral("entryContent"));
    m_content->setReadOnly(true);
    m_content->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_content->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_details);
    layout->addWidget(m_content, 1);
    connect(m_content->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (m_more && value >= m_content->verticalScrollBar()->maximum()) {
            m_more = loadMore();
        }
    });
}

void EntryPane::clear() {
    m_image = nullptr;
    m_entry = workbench::kNoEntry;
    m_more = false;
    m_details->clear();
    m_content->clear();
}

void EntryPane::showFolder(const QString& name, std::uint32_t entries) {
    clear();
    const WorkbenchLabels& labels = labelsFor(m_language);
    m_details->setText(row(labels.folder, name) + QLatin1Char('\n') +
                       row(labels.entries, QString::number(entries)));
}

void EntryPane::showEntry(const workbench::OpenImage& image, std::uint32_t entry) {
    clear();
    const workbench::EntryInfo info = image.entry(entry);
    const WorkbenchLabels& labels = labelsFor(m_language);
    m_details->setText(
        QStringList{row(labels.storedName, shown(info.storedName)),
                    row(labels.storedBytes, QString::fromStdString(info.storedBytes)),
                    row(labels.dataLength, QString::number(info.dataLength)),
                    row(labels.offset, QString::number(info.dataOffset)),
                    row(labels.kind, QString::fromStdString(info.kindText))}
            .join(QLatin1Char('\n')));
    m_image = &image;
    m_entry = entry;
    m_text = isText(info.kind);
    m_next = 0;
    m_present = info.present;
    m_more = loadMore();
}

bool EntryPane::loadMore() {
    if (m_image == nullptr || m_next >= m_present) {
        return false;
    }
    return m_text ? appendText() : appendHex();
}

bool EntryPane::stopOn(workbench::PageStatus status, const std::string& message) {
    m_content->appendPlainText(QString::fromStdString(message));
    if (status == workbench::PageStatus::ChangedOnDisk && m_changed) {
        m_changed();
    }
    return false;
}

bool EntryPane::appendText() {
    const workbench::TextPage page = m_image->readText(m_entry, m_next, kTextPageBytes);
    if (page.status != workbench::PageStatus::Read) {
        return stopOn(page.status, page.message);
    }
    if (m_next == 0 && !page.decoded) {
        m_content->appendPlainText(labelsFor(m_language).textUndecoded);
    }
    QTextCursor end(m_content->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromStdString(page.text));
    m_next += page.bytes;
    return page.bytes > 0 && m_next < m_present;
}

bool EntryPane::appendHex() {
    const workbench::HexPage page = m_image->readHex(m_entry, m_next, kHexPageRows);
    if (page.status != workbench::PageStatus::Read) {
        return stopOn(page.status, page.message);
    }
    for (const workbench::HexRow& hexRow : page.rows) {
        const QString line = QStringLiteral("%1  %2  %3")
                                 .arg(hexRow.offset, 8, 16, QLatin1Char('0'))
                                 .arg(QString::fromStdString(hexRow.hex), -47)
                                 .arg(QString::fromStdString(hexRow.ascii));
        m_content->appendPlainText(line);
    }
    m_next += page.rows.size() * workbench::kHexRowBytes;
    return !page.rows.empty() && m_next < m_present;
}

}  // namespace hxf::gui
