// The main window on Windows: the form TForm1 with its two buttons and two memos, written
// against Win32. What it does is WindowBehaviour's; this class gives it the window
// (WindowShell) and turns the system's messages into its calls.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommonDialog.h"
#include "LogMemo.h"
#include "LogOverflow.h"
#include "ScrolledClient.h"
#include "ThreadHandOff.h"
#include "WindowBehaviour.h"
#include "WindowLayout.h"
#include "WindowShell.h"

namespace hxf::win32 {

// The controls' ids; none is IDOK or IDCANCEL, so that Enter and Escape press no button.
enum ControlId : int {
    kButton1Id = 101,
    kButton2Id = 102,
    kMemo1Id = 103,
    kMemo2Id = 104,
};
// The log's context menu.
enum LogMenuId : int {
    kUndoId = 201,
    kCutId,
    kCopyId,
    kPasteId,
    kDeleteId,
    kSelectAllId,
    kSaveLogAsId,
};

class TForm1 : public WindowShell {
public:
    // Makes the window (not yet shown) for the program at `programPath`, with `cd1` as its
    // file chooser, or the system's dialogs when null. Throws sys::Error when the system
    // cannot make it.
    explicit TForm1(std::string programPath, std::unique_ptr<TCommonDialog_MS> cd1 = nullptr);
    // Waits for the jobs still running (serving their lines), then destroys the window.
    ~TForm1() override;

    void show();
    // Serves the window's events until it has closed.
    void runUntilClosed();
    bool closed() const { return m_closed; }

    WindowBehaviour& behaviour() { return *m_behaviour; }
    HWND handle() const { return m_hwnd; }
    HWND button1() const { return m_button1; }
    HWND button2() const { return m_button2; }
    HWND memo1() const { return m_log ? m_log->handle() : nullptr; }
    HWND memo2() const { return m_memo2; }
    const LogMemo& log() const { return *m_log; }
    // The log's context menu, its items enabled as the log's state allows; the caller
    // destroys it.
    HMENU makeLogMenu() const;

    // The log takes a line while this much of the address space is left (192 MiB by
    // default): a rich edit holds far more a line than the text, and a 32-bit window would
    // otherwise run out. Past it, the lines go to a file (LogOverflow). For tests.
    static void setLogRoomFloor(std::uint64_t bytes);

    // WindowShell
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
    // Hides the window for good; the program ends once its event loop sees it. The window
    // itself, with its log, stays until this object goes.
    void closeWindow() override;

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void applyLayout(int dpi);
    void command(int id, int code);
    void dropFiles(HDROP drop);
    void showLogMenu(LPARAM at);
    void dispatch(MSG& message);

    ThreadHandOff m_handOff;
    HWND m_hwnd = nullptr;
    HWND m_button1 = nullptr;
    HWND m_button2 = nullptr;
    HWND m_memo2 = nullptr;
    HWND m_lastFocus = nullptr;
    std::optional<LogMemo> m_log;
    std::unique_ptr<LogOverflow> m_overflow;  // once the log is full
    HFONT m_font = nullptr;
    WindowLayout m_layout;
    std::optional<ScrolledClient> m_scroll;  // once the window is made
    bool m_closed = false;
    std::unique_ptr<TCommonDialog_MS> m_cd1;
    std::unique_ptr<WindowBehaviour> m_behaviour;
};

}  // namespace hxf::win32

// The program's one main window, set while it exists.
extern hxf::win32::TForm1* Form1;
