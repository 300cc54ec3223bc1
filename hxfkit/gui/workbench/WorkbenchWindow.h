// One workbench window: an image's verdict and checks, its tree, the selected entry's pane
// and a find field, read-only. The image is read on a thread of its own; the tree fills as
// it is read, and closing the window stops the reading.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTreeView>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "EntryPane.h"
#include "FindField.h"
#include "VerdictPanel.h"
#include "WorkbenchLabels.h"
#include "WorkbenchTreeModel.h"
#include "hxf/workbench/OpenImage.h"

namespace hxf::gui {

class WorkbenchWindow : public QMainWindow {
public:
    // Empty `image`: an empty workbench, for File > Open.
    explicit WorkbenchWindow(const QString& image, workbench::Language language = uiLanguage());
    ~WorkbenchWindow() override;
    WorkbenchWindow(const WorkbenchWindow&) = delete;
    WorkbenchWindow& operator=(const WorkbenchWindow&) = delete;

    // Starts reading the image. The window shows itself once entries arrive or the reading
    // is done; an image that cannot be opened gets the error box and the window closes.
    void start();
    const QString& imagePath() const { return m_path; }
    bool reading() const { return m_thread.joinable(); }
    // Runs when the user chooses an image to open (File > Open).
    std::function<void(const QString& path)> openRequested;

    QTreeView* tree() const { return m_tree; }
    WorkbenchTreeModel* treeModel() const { return m_treeModel.get(); }
    EntryPane* pane() const { return m_pane; }
    FindField* findField() const { return m_find; }
    QWidget* changedBar() const { return m_changedBar; }
    QLabel* verdictLine() const { return m_verdict->line(); }
    QLabel* verdictNote() const { return m_verdict->note(); }
    QListWidget* checks() const { return m_verdict->checks(); }

    // Selects `entry` in the tree, opening its folders; false for one that is not shown.
    bool selectEntry(std::uint32_t entry);
    void showFind();
    void reload();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    QWidget* buildTop();
    void startReading(bool again);
    void stopReading();
    void entriesRead(std::uint64_t entries);
    void readingEnded(const Outcome& outcome);
    void selectionChanged();
    void find(std::uint32_t from, workbench::Direction direction);
    void checkOnDisk();
    void showChangedOnDisk();
    void chooseImage();
    QString fileName() const;

    QString m_path;
    workbench::Language m_language;
    std::unique_ptr<workbench::OpenImage> m_image;
    std::unique_ptr<WorkbenchTreeModel> m_treeModel;
    QTreeView* m_tree = nullptr;
    EntryPane* m_pane = nullptr;
    FindField* m_find = nullptr;
    QWidget* m_changedBar = nullptr;
    QLabel* m_changedLine = nullptr;
    VerdictPanel* m_verdict = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::uint64_t m_reading = 0;  // which reading is the current one
};

}  // namespace hxf::gui
