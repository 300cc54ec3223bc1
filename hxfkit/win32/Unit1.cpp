#include "Unit1.h"

#include <richedit.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <csignal>

#include "MessageBoxes.h"
#include "Win32CommonDialog.h"
#include "WindowDesign.h"
#include "WindowTexts.h"
#include "sys/Clock.h"
#include "sys/RunningProgram.h"
#include "sys/windows/Dpi.h"
#include "sys/windows/Win32.h"

// The form whose constructor finished last; that form's destructor sets it back to null.
hxf::win32::TForm1* Form1 = nullptr;

namespace hxf::win32 {

namespace {

constexpr const wchar_t* kClassName = L"TForm1";
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, Windows 8.1 and later
// How long serveEvents waits for an event when none is pending.
constexpr DWORD kEventWaitMs = 50;

void registerClass() {
    // Runs once for the process; a failed registration throws and is tried again by the next form.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        // The messages sent during CreateWindowEx arrive before the window knows its form, so the
        // class starts with the default procedure and the constructor puts windowProc in its
        // place.
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW;
        windowClass.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), L"MAINICON");
        // A system colour is given as its index plus one, so that index 0 does not look like "no
        // brush".
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClassName;
        if (::RegisterClassExW(&windowClass) == 0) {
            sys::win::throwLastError("register", "the main window's class");
        }
        return true;
    }();
    (void)registered;
}

// The rich edit control of msftedit.dll, loaded once for the program's life.
void loadRichEdit() {
    // By its full path: a msftedit.dll beside the program is never loaded.
    static const HMODULE module =
        ::LoadLibraryW(sys::win::wide(sys::systemLibraryPath("msftedit.dll")).c_str());
    if (module == nullptr) {
        sys::win::throwLastError("load", "msftedit.dll");
    }
}

// Places are in the form's unscrolled coordinates; the scroll offset turns them into client
// coordinates.
void moveTo(HWND control, const Place& place, int scrollX, int scrollY) {
    ::MoveWindow(control, place.left - scrollX, place.top - scrollY, place.width, place.height,
                 TRUE);
}

void appendItem(HMENU menu, int id, const std::wstring& text, bool enabled) {
    const UINT state = enabled ? MF_ENABLED : MF_GRAYED;
    ::AppendMenuW(menu, MF_STRING | state, static_cast<UINT_PTR>(id), text.c_str());
}

}  // namespace

TForm1::TForm1(std::string programPath, std::unique_ptr<TCommonDialog_MS> cd1) {
    registerClass();
    loadRichEdit();
    m_layout = windowLayout(sys::win::dpiOf(nullptr));
    const Place& frame = m_layout.window;
    m_hwnd = ::CreateWindowExW(0, kClassName, sys::win::wide(texts::kCaption).c_str(),
                               WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN,
                               frame.left, frame.top, frame.width, frame.height, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    if (m_hwnd == nullptr) {
        sys::win::throwLastError("create", "the main window");
    }
    m_scroll.emplace(m_hwnd);
    ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProc));
    try {
        createControls();
        // The monitor the window opened on may have another resolution than the main one.
        const int dpi = sys::win::dpiOf(m_hwnd);
        if (dpi != sys::win::dpiOf(nullptr)) {
            const WindowLayout layout = windowLayout(dpi);
            ::SetWindowPos(m_hwnd, nullptr, 0, 0, layout.window.width, layout.window.height,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        applyLayout(dpi);
        ::DragAcceptFiles(m_hwnd, TRUE);
        m_cd1 = cd1 ? std::move(cd1) : std::make_unique<Win32CommonDialog>(m_hwnd);
        m_behaviour = std::make_unique<WindowBehaviour>(*this, *m_cd1, std::move(programPath));
    } catch (...) {
        ::DestroyWindow(m_hwnd);
        if (m_font != nullptr) {
            ::DeleteObject(m_font);
        }
        throw;
    }
    Form1 = this;
}

TForm1::~TForm1() {
    // The jobs first, their lines and boxes served meanwhile, while the behaviour still
    // guards the window's handlers.
    m_behaviour->jobs().waitForAll();
    // The behaviour was given a reference to the dialogs and must go before them. With it gone,
    // windowProc hands the messages of the window's destruction to the system.
    m_behaviour.reset();
    m_cd1.reset();
    // A form made later may have taken the pointer over.
    if (Form1 == this) {
        Form1 = nullptr;
    }
    ::DestroyWindow(m_hwnd);
    ::DeleteObject(m_font);
}

void TForm1::createControls() {
    const auto child = [this](const wchar_t* className, const std::string& text, DWORD style,
                              DWORD extendedStyle, int id) {
        const HWND control = ::CreateWindowExW(
            extendedStyle, className, sys::win::wide(text).c_str(), WS_CHILD | WS_VISIBLE | style,
            0, 0, 0, 0, m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
            ::GetModuleHandleW(nullptr), nullptr);
        if (control == nullptr) {
            sys::win::throwLastError("create", "the main window's controls");
        }
        return control;
    };
    // In this order, which is also the order of the Tab key.
    m_button1 = child(L"BUTTON", texts::kUnpackButton, WS_TABSTOP | BS_PUSHBUTTON, 0, kButton1Id);
    m_button2 = child(L"BUTTON", texts::kRepackButton, WS_TABSTOP | BS_PUSHBUTTON, 0, kButton2Id);
    // No OLE drag and drop: a file dropped on the log is an image to unpack (the window takes
    // it), never an object or text pasted in.
    m_log.emplace(child(MSFTEDIT_CLASS, "",
                        WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                            ES_DISABLENOSCROLL | ES_NOOLEDRAGDROP,
                        WS_EX_CLIENTEDGE, kMemo1Id));
    m_memo2 = child(L"EDIT", design::credits("Win32"), WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN,
                    WS_EX_CLIENTEDGE, kMemo2Id);
}

void TForm1::applyLayout(int dpi) {
    m_layout = windowLayout(dpi);
    m_scroll->setExtent(m_layout.extentWidth, m_layout.extentHeight, m_layout.scrollLine);
    const HFONT font =
        ::CreateFontW(-m_layout.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, sys::win::wide(design::kFontName).c_str());
    if (font == nullptr) {
        sys::win::throwLastError("create", std::string("the font ") + design::kFontName);
    }
    const std::pair<HWND, Place> places[] = {{m_button1, m_layout.button1},
                                             {m_button2, m_layout.button2},
                                             {memo1(), m_layout.memo1},
                                             {m_memo2, m_layout.memo2}};
    for (const auto& [control, place] : places) {
        moveTo(control, place, 0, 0);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (m_font != nullptr) {
        ::DeleteObject(m_font);
    }
    m_font = font;
    m_scroll->update();
}

void TForm1::show() {
    ::ShowWindow(m_hwnd, SW_SHOWNORMAL);
    ::UpdateWindow(m_hwnd);
    ::SetFocus(m_button1);
}

void TForm1::runUntilClosed() {
    MSG message;
    // The flag ends the loop, not WM_QUIT: closeWindow leaves the window in existence, and it may
    // be called from inside a dispatched message.
    while (!m_closed) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        // GetMessage has three results; -1 would pass for true in a plain condition, and a message
        // never filled in would be dispatched.
        if (got == -1) {
            sys::win::throwLastError("serve", "the main window's events");
        }
        if (got == 0) {
            return;  // WM_QUIT
        }
        dispatch(message);
    }
}

// Handles one posted message at most. Peeking also delivers what other threads have sent, such as
// the calls of synchronize, so those are served even when this returns without a message.
void TForm1::serveEvents() {
    MSG message;
    if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, kEventWaitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // Still nothing when the wait ran out or was ended by a sent message, which needs no
        // dispatch.
        if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            return;
        }
    }
    if (message.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that ends on it
        return;
    }
    dispatch(message);
}

// Messages for windows outside the form, such as the hand-off's, pass both tests and are
// dispatched as usual.
void TForm1::dispatch(MSG& message) {
    // A memo would take Escape for closing the window (as multi-line edits in dialogs do);
    // the form has nothing on Escape.
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE &&
        ::IsChild(m_hwnd, message.hwnd)) {
        return;
    }
    // Tab and Shift+Tab move the focus between the controls.
    if (::IsDialogMessageW(m_hwnd, &message)) {
        return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

void TForm1::synchronize(const std::function<void()>& fn) {
    // Not guarded, unlike post: the caller is waiting, and what the function raises is raised
    // there.
    m_handOff.synchronize(fn);
}

void TForm1::post(std::function<void()> fn) {
    // Nobody waits for a posted function, so the guard has to take what it raises before it
    // reaches the event loop. The behaviour is looked up when the function runs, not when it is
    // posted.
    m_handOff.post([this, fn = std::move(fn)] { m_behaviour->runGuarded(fn); });
}

namespace {

std::uint64_t g_logRoomFloor = std::uint64_t{192} << 20;

// The lines' file, in the documents folder (else beside nothing: the home folder).
std::unique_ptr<LogOverflow> newOverflow() {
    std::string folder;
    try {
        folder = sys::documentsFolder();
    } catch (const sys::Error&) {
        folder = sys::homeFolder();
    }
    return std::make_unique<LogOverflow>(folder, sys::localTimeStamp());
}

}  // namespace

void TForm1::setLogRoomFloor(std::uint64_t bytes) {
    g_logRoomFloor = bytes;
}

void TForm1::insertLogLine(const std::string& line, bool failure) {
    if (m_overflow) {
        m_overflow->write(line);
        return;
    }
    if (sys::addressSpaceLeft() < g_logRoomFloor) {
        // The job goes on; its lines go on to the file, and one red line says where.
        m_overflow = newOverflow();
        m_log->insertLine(m_overflow->begin(), true);
        m_overflow->write(line);
        return;
    }
    m_log->insertLine(line, failure);
}

void TForm1::forEachLogLine(const std::function<void(const std::string& line)>& each) {
    m_log->forEachLine(each);
}

void TForm1::showMessageBox(const std::string& text, const std::string& caption,
                            const std::string& detail) {
    // The qualifier is needed, as the member of the same name hides the free function. The box
    // runs its own message loop, so functions handed over by jobs still run while it is open.
    win32::showMessageBox(m_hwnd, text, caption, detail);
}

void TForm1::showErrorBox(const std::string& title, const std::string& text) {
    win32::showErrorBox(m_hwnd, title, text);
}

std::size_t TForm1::choose(const std::string& title, const std::string& question,
                           const std::string& detail, const std::vector<std::string>& answers) {
    return win32::choose(m_hwnd, title, question, detail, answers);
}

void TForm1::dismissQuestions() {
    win32::dismissQuestions();
}

void TForm1::closeWindow() {
    // The window is hidden, not destroyed, so jobs that still run keep a log to write to and an
    // owner for their boxes. The destructor destroys it.
    m_closed = true;
    ::ShowWindow(m_hwnd, SW_HIDE);
    // Wakes the event loop, which may be waiting inside GetMessage.
    ::PostMessageW(m_hwnd, WM_NULL, 0, 0);
}

LRESULT CALLBACK TForm1::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null before the constructor has stored the form and after WM_NCDESTROY, the last message a
    // window gets.
    auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    }
    // The form may be there without its behaviour, while it is being built or taken down.
    if (form == nullptr || !form->m_behaviour) {
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Nothing may be raised through the system's frames: what a handler raises is shown in
    // the error box, and the event loop goes on.
    LRESULT result = 0;
    // When the handler raises, the assignment is skipped and the system gets 0.
    form->m_behaviour->runGuarded([&] { result = form->handle(message, wParam, lParam); });
    return result;
}

LRESULT TForm1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            command(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wParam) == memo1()) {
                showLogMenu(lParam);
                return 0;
            }
            break;
        case WM_DROPFILES:
            dropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) {
                m_scroll->update();
            }
            return 0;
        case WM_HSCROLL:
            m_scroll->scroll(SB_HORZ, LOWORD(wParam));
            return 0;
        case WM_VSCROLL:
            m_scroll->scroll(SB_VERT, LOWORD(wParam));
            return 0;
        case WM_NEXTDLGCTL: {
            // Sent by a memo for Tab, as in a dialog.
            const HWND next = LOWORD(lParam) != 0
                                  ? reinterpret_cast<HWND>(wParam)
                                  : ::GetNextDlgTabItem(m_hwnd, ::GetFocus(), wParam != 0);
            if (next != nullptr) {
                ::SetFocus(next);
            }
            return 0;
        }
        case WM_ACTIVATE:
            // The control that had the focus gets it back when the window is active again.
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = ::GetFocus();
                if (focus != nullptr && ::IsChild(m_hwnd, focus)) {
                    m_lastFocus = focus;
                }
            } else if (HIWORD(wParam) == 0) {
                ::SetFocus(m_lastFocus != nullptr ? m_lastFocus : m_button1);
            }
            return 0;
        case kDpiChanged: {
            applyLayout(HIWORD(wParam));
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top,
                           suggested->right - suggested->left, suggested->bottom - suggested->top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            if (m_behaviour->closeRequested()) {
                closeWindow();
            }
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wParam != 0) {
                // The system ends the process once this returns: the jobs stop as on Ctrl+C and
                // are waited for here, so that they clean up their files first.
                m_behaviour->stopJobsAndClose(SIGTERM);
                m_behaviour->jobs().waitForAll();
            }
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(m_hwnd, message, wParam, lParam);
}

void TForm1::command(int id, int code) {
    WindowBehaviour& behaviour = *m_behaviour;
    const HWND log = memo1();
    switch (id) {
        case kButton1Id:
            // Buttons can report more than clicks, such as a change of focus.
            if (code == BN_CLICKED) {
                behaviour.runGuarded([&behaviour] { behaviour.Button1Click(); });
            }
            break;
        case kButton2Id:
            if (code == BN_CLICKED) {
                behaviour.runGuarded([&behaviour] { behaviour.Button2Click(); });
            }
            break;
        // The menu belongs to the log, so its commands go there wherever the focus is.
        case kUndoId:
            ::SendMessageW(log, WM_UNDO, 0, 0);
            break;
        case kCutId:
            ::SendMessageW(log, WM_CUT, 0, 0);
            break;
        case kCopyId:
            ::SendMessageW(log, WM_COPY, 0, 0);
            break;
        case kPasteId:
            // Plain text only: the log holds lines, no pictures or objects.
            ::SendMessageW(log, EM_PASTESPECIAL, CF_UNICODETEXT, 0);
            break;
        case kDeleteId:
            ::SendMessageW(log, WM_CLEAR, 0, 0);
            break;
        // From 0 to -1 means the whole text.
        case kSelectAllId:
            ::SendMessageW(log, EM_SETSEL, 0, -1);
            break;
        case kSaveLogAsId:
            behaviour.runGuarded([&behaviour] { behaviour.saveLogAs(); });
            break;
        default:
            break;  // IDOK and IDCANCEL from Enter and Escape among them: no button has them
    }
}

void TForm1::dropFiles(HDROP drop) {
    std::vector<std::string> images;
    // This index asks for the number of files instead of a name.
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length leaves out the closing null, which the call writes as well. "C:\a.hxf" has
        // length 8, so the buffer gets 9 characters, 8 are reported as copied, and the resize
        // drops the null.
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        name.resize(::DragQueryFileW(drop, i, name.data(), length + 1));
        const std::string path = sys::win::utf8(name);
        // Other files in the same drop are passed over without a message; the images keep their
        // order.
        if (isImageFile(path)) {
            images.push_back(path);
        }
    }
    ::DragFinish(drop);
    m_behaviour->unpackImages(images);
}

// Made anew each time it opens, because the enabled items depend on the selection, the undo state
// and the clipboard of that moment. The caller destroys the menu.
HMENU TForm1::makeLogMenu() const {
    const HWND log = memo1();
    CHARRANGE selection{};
    ::SendMessageW(log, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    // Equal ends are a bare caret, with nothing to cut, copy or delete.
    const bool selected = selection.cpMin != selection.cpMax;
    const HMENU menu = ::CreatePopupMenu();
    appendItem(menu, kUndoId, L"&Undo", ::SendMessageW(log, EM_CANUNDO, 0, 0) != 0);
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    appendItem(menu, kCutId, L"Cu&t", selected);
    appendItem(menu, kCopyId, L"&Copy", selected);
    // Asks for the same plain text format that the paste command uses, so a clipboard with only a
    // picture leaves the item grey.
    appendItem(menu, kPasteId, L"&Paste", ::SendMessageW(log, EM_CANPASTE, CF_UNICODETEXT, 0) != 0);
    appendItem(menu, kDeleteId, L"&Delete", selected);
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    appendItem(menu, kSelectAllId, L"Select &All", true);
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    appendItem(menu, kSaveLogAsId, sys::win::wide(texts::kSaveLogAs), true);
    return menu;
}

void TForm1::showLogMenu(LPARAM at) {
    // The coordinates are signed, as a monitor left of or above the main one has negative ones:
    // -100 read as an unsigned word would be 65436.
    POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (point.x == -1 && point.y == -1) {  // from the keyboard: at the log's corner
        RECT log{};
        ::GetWindowRect(memo1(), &log);
        point = {log.left, log.top};
    }
    // The chosen item comes back to the form as WM_COMMAND and ends in command(), so the result of
    // the call is not needed.
    const HMENU menu = makeLogMenu();
    ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hwnd, nullptr);
    ::DestroyMenu(menu);
}

}  // namespace hxf::win32
