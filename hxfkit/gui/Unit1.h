// The main window TForm1 in Qt's form: two buttons that start an unpack or a repack, the
// status log Memo1 in which the jobs publish their lines, newest first, and the credits in
// Memo2. What the window does is WindowBehaviour's; this is how Qt shows it.
#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

class QMessageBox;
#include <memory>
#include <vector>

#include "CommonDialog.h"
#include "StatusLog.h"
#include "WindowBehaviour.h"
#include "WindowShell.h"

class QMenu;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace hxf {

class TForm1 : public QWidget, public WindowShell {
public:
    // `cd1` replaces the file chooser (tests pass a fake); null gives Qt's dialogs.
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
    // Memo1's context menu: the usual editing actions and "Save log as…".
    std::unique_ptr<QMenu> createLogMenu();

    // Inserts a worker's status line as the first line of Memo1; a `failure` line stands out.
    void showStatus(const QString& line, bool failure = false);
    // The jobs started from this window that have not ended yet.
    RunningJobs& jobs() { return m_behaviour->jobs(); }
    WindowBehaviour& behaviour() { return *m_behaviour; }

    // The window's shell, for its behaviour.
    void synchronize(const std::function<void()>& fn) override;
    void post(std::function<void()> fn) override;
    void serveEvents() override;
    void insertLogLine(const std::string& line, bool failure) override;
    void forEachLogLine(const std::function<void(const std::string& line)>& each) override;
    void showMessageBox(const std::string& text, const std::string& caption,
                        const std::string& detail) override;
    void showErrorBox(const std::string& title, const std::string& text) override;
    std::size_t choose(const std::string& title, const std::string& question,
                       const std::string& detail, const std::vector<std::string>& answers) override;
    void dismissQuestions() override;
    void closeWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // HXF images dropped on the memos are unpacked, not pasted in as text.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handles a drag or drop of HXF images; false when it carries none.
    bool takeImageDrop(QEvent* event);
    void buildControls();
    // Makes the window's outer size (with its frame) the designed one, once it is known.
    void fitOuterSize();
    // A stop signal (the session's end among them) stops the jobs, then closes the window.
    void watchForStop();

    QScrollArea* m_scrollArea = nullptr;
    std::unique_ptr<StatusLog> m_statusLog;
    // Made once Memo1 is there: the workers' front end writes into it.
    std::unique_ptr<WindowBehaviour> m_behaviour;
    QTimer m_stopWatch;
    bool m_outerSizeFitted = false;
    std::vector<QMessageBox*> m_questions;  // open now, newest last
};

// The local files ending in .hxf among the dropped `data`, in the order given.
QStringList droppedImages(const QMimeData* data);

// The program's one main window, set at start-up. Nothing reads it but the tests: each window
// gives its workers a front end over its own Memo1 when it is made.
extern TForm1* Form1;

}  // namespace hxf
