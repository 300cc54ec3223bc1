// The workbench's information pane: the selected entry's names, length, offset and kind,
// then its content, as text or hex, a page at a time as it is scrolled to, never whole.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "hxf/workbench/OpenImage.h"

namespace hxf::gui {

class EntryPane : public QWidget {
public:
    EntryPane(workbench::Language language, QWidget* parent = nullptr);

    // Shows `entry` of `image` (which must outlive the pane or the next show).
    void showEntry(const workbench::OpenImage& image, std::uint32_t entry);
    void showFolder(const QString& name, std::uint32_t entries);
    void clear();
    // Runs when a page could not be read because the image changed on disk.
    void onChangedOnDisk(std::function<void()> changed) { m_changed = std::move(changed); }

    QLabel* details() const { return m_details; }
    QPlainTextEdit* content() const { return m_content; }

private:
    // Appends the next page; false when the entry's content is all shown (or failed).
    bool loadMore();
    bool appendText();
    bool appendHex();
    // Says why a page was not read; false.
    bool stopOn(workbench::PageStatus status, const std::string& message);

    workbench::Language m_language;
    QLabel* m_details;
    QPlainTextEdit* m_content;
    const workbench::OpenImage* m_image = nullptr;
    std::uint32_t m_entry = workbench::kNoEntry;
    bool m_text = false;
    std::uint64_t m_next = 0;     // in the entry's data
    std::uint64_t m_present = 0;  // bytes of the data the image holds
    bool m_more = false;
    std::function<void()> m_changed;
};

}  // namespace hxf::gui
