// The main window TForm1: two buttons that start an unpack or a repack, the status log
// Memo1 in which the jobs publish their lines, newest first, and the credits in Memo2.
#pragma once

#include <QWidget>
#include <memory>

#include "CommonDialog.h"
#include "RunningJobs.h"
#include "StatusLog.h"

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

    // Inserts a worker's status line as the first line of Memo1.
    void showStatus(const QString& line);
    // The jobs started from this window that have not ended yet.
    RunningJobs& jobs() { return m_jobs; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    template <class Worker>
    void startJob(bool (TCommonDialog_MS::*showDialog)());
    void buildControls();
    // Makes the window's outer size (with its frame) the designed one, once it is known.
    void fitOuterSize();
    bool askCloseWhenJobsEnd();

    QScrollArea* m_scrollArea = nullptr;
    std::unique_ptr<StatusLog> m_statusLog;
    RunningJobs m_jobs{this};
    bool m_closeWhenJobsEnd = false;
    bool m_outerSizeFitted = false;
};

// The program's one main window, set at start-up; workers' lines reach Memo1 through it.
extern TForm1* Form1;

}  // namespace hxf
