// The main window TForm1: two buttons that start an unpack or a repack, the status log
// Memo1 in which the jobs publish their lines, newest first, and the credits in Memo2.
#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

#include "CommonDialog.h"
#include "RunningJobs.h"
#include "StatusLog.h"
#include "WindowFrontEnd.h"

class QMenu;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace hxf {

class TForm1 : public QWidget {
public:
    // `cd1` replaces the file chooser (tests pass a fake); null gives the real one.
    explicit TForm1(std::unique_ptr<TCommonDialog_MS> cd1 = nullptr);
    // Waits, serving the jobs' lines, until every job has ended.
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    QPushButton* Button1;
    std::unique_ptr<TCommonDialog_MS> CD1;
    QPushButton* Button2;
    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;

    // Unpack: the open dialog, then a TExtract on the chosen image.
    void Button1Click();
    // Repack: the save dialog, then a TPackage on the chosen target.
    void Button2Click();

    // Starts one unpack for each image, as if each had been chosen in the open dialog.
    void unpackImages(const QStringList& images);
    // The save dialog, then every line of Memo1, newest first, into the chosen file.
    void saveLogAs();
    // Memo1's context menu: the usual editing actions and "Save log as…".
    std::unique_ptr<QMenu> createLogMenu();

    // Inserts a worker's status line as the first line of Memo1; a `failure` line stands out.
    void showStatus(const QString& line, bool failure = false);
    // The jobs started from this window that have not ended yet.
    RunningJobs& jobs() { return *m_jobs; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // HXF images dropped on the memos are unpacked, not pasted in as text.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class Worker>
    void startJob(bool (TCommonDialog_MS::*showDialog)());
    template <class Worker>
    void startWorker(const QString& path);
    // Handles a drag or drop of HXF images; false when it carries none.
    bool takeImageDrop(QEvent* event);
    void buildControls();
    // Makes the window's outer size (with its frame) the designed one, once it is known.
    void fitOuterSize();
    bool askCloseWhenJobsEnd();

    QScrollArea* m_scrollArea = nullptr;
    std::unique_ptr<StatusLog> m_statusLog;
    // Made once Memo1 is there: the workers' front end takes it (through its log) then.
    std::unique_ptr<RunningJobs> m_jobs;
    bool m_closeWhenJobsEnd = false;
    bool m_outerSizeFitted = false;
};

// The local files ending in .hxf among the dropped `data`, in the order given.
QStringList droppedImages(const QMimeData* data);

// The program's one main window, set at start-up. Nothing reads it but the tests: each window
// gives its workers a front end over its own Memo1 when it is made.
extern TForm1* Form1;

}  // namespace hxf
