// What the main window does, whichever window shows it: the two buttons' handlers, images
// given without a dialog, saving the log, closing while jobs run, and stopping at the end of
// the session. It reaches its window only through WindowShell and its file chooser only
// through TCommonDialog_MS; its workers reach the window only through the FrontEnd it gives
// them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "CommonDialog.h"
#include "RunningJobs.h"
#include "WindowShell.h"
#include "hxf/jobs/FrontEnd.h"
#include "sys/PathSyntax.h"

namespace hxf {

// Whether a file dropped on the window is an image to unpack: its name ends in ".hxf", in
// any case.
bool isImageFile(const std::string& path);

class WindowBehaviour {
public:
    // `programPath` is the program the user started: the error box's title comes from its
    // name, the dialogs start in its folder. `shell` and `cd1` must outlive this object.
    WindowBehaviour(WindowShell& shell, TCommonDialog_MS& cd1, std::string programPath);
    // Waits, serving the window's events, until every job has ended.
    ~WindowBehaviour();
    WindowBehaviour(const WindowBehaviour&) = delete;
    WindowBehaviour& operator=(const WindowBehaviour&) = delete;

    // Unpack: the open dialog, then a TExtract on the chosen image. A cancelled dialog starts
    // no job. Raises what the dialog or the job's start raises.
    void Button1Click();
    // Repack: the save dialog, then a TPackage on the chosen target.
    void Button2Click();
    // Starts one unpack for each image, as if each had been chosen in the open dialog; one that
    // cannot start is shown in the error box, and the images after it still get theirs.
    void unpackImages(const std::vector<std::string>& images);
    // The save dialog, then every line of the log, newest first, into the chosen file.
    void saveLogAs();

    // The user asks to close the window: true when it may close now. While jobs run, the
    // user is asked whether to quit once they have ended (the window then closes by itself
    // after the last) or to stay; either way the window stays open for now.
    bool closeRequested();
    // The session ends, or a stop signal came: every job is asked to stop as on Ctrl-C, and
    // the window closes once they have ended (at once when none runs).
    void stopJobsAndClose(int signal);

    // Runs `fn`; an exception that escapes it is shown in the error box. A std::exception
    // shows its message; any other exception an empty box.
    void runGuarded(const std::function<void()>& fn);

    // The front end the workers are given: lines to the log (failure lines stand out), boxes
    // and questions modal to the window, each question naming what it is about.
    FrontEnd frontEnd();
    RunningJobs& jobs() { return m_jobs; }
    const std::string& programPath() const { return m_programPath; }
    // The folder the dialogs start in: that of the image last chosen, dropped, given on the
    // command line or written here (or of the log saved last); before any, the user's
    // documents folder (the home folder on Linux). Never the program's own folder: an
    // installed program's folder holds no images, and a write there may go out of sight.
    std::string dialogFolder() const;

private:
    static std::size_t askForWorker(WindowShell& shell, const std::string& question,
                                    const std::string& detail,
                                    const std::vector<std::string>& answers,
                                    const std::function<bool()>& stopRequested);
    void remember(const std::string& path) { m_lastFolder = sys::folderOf(path); }
    template <class Worker>
    void startJob(bool (TCommonDialog_MS::*showDialog)());
    template <class Worker>
    void startWorker(const std::string& path);
    void closeIfAsked();

    WindowShell& m_shell;
    TCommonDialog_MS& m_cd1;
    std::string m_programPath;
    std::string m_lastFolder;  // of the last file chosen, dropped or given
    RunningJobs m_jobs;
    bool m_closeWhenJobsEnd = false;
    bool m_stopping = false;  // a stop signal or the session's end came
};

}  // namespace hxf
