/*
 * Shows the frames of a ByteSource in a Win32 window and turns keys, button clicks and timer ticks
 * into PlayerActions. All three meet in act(), which applies the action to m_state, reads the
 * frame again if its number changed, and brings the play timer and the texts into line. An event
 * loop hands each message to dispatch(), where the player's keys are taken out before the rest
 * reach windowProc and pictureProc. What a handler throws is parked in m_failure, the window
 * closes, and the loop throws it on. Closing only hides the window: the handles live until the
 * destructor.
 */
#include "PlayerWindow.h"

#include <span>
#include <utility>

#include "FrameImage.h"
#include "Interruption.h"
#include "sys/windows/Dpi.h"
#include "sys/windows/Win32.h"

namespace reelforge {

namespace {

constexpr const wchar_t* kWindowClass = L"ReelforgePlayer";
constexpr const wchar_t* kPictureClass = L"ReelforgePlayerPicture";
constexpr UINT kDpiChanged = 0x02E0;  // WM_DPICHANGED, Windows 8.1 and later
// A fixed size, as the Qt window's: the frame is shown at whole device pixels, never stretched.
constexpr DWORD kWindowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The controls' ids; none is IDOK or IDCANCEL.
enum ControlId : int { kPlayId = 101, kBackId, kForwardId, kCounterId, kPictureId };
// Each id comes back as the wParam of WM_TIMER, which is how handle() tells a playback tick from a
// look at the stop request.
enum TimerId : UINT_PTR { kPlayTimer = 1, kStopWatchTimer };
// How soon a stop request closes the window.
constexpr UINT kStopWatchMilliseconds = 100;

// Virtual-key codes of letters are their capitals, so 'Q' matches with or without Shift.
PlayerKey playerKeyOf(WPARAM key) {
    switch (key) {
        case VK_SPACE:
            return PlayerKey::Space;
        case VK_LEFT:
            return PlayerKey::Left;
        case VK_RIGHT:
            return PlayerKey::Right;
        case VK_HOME:
            return PlayerKey::Home;
        case VK_END:
            return PlayerKey::End;
        case VK_ESCAPE:
            return PlayerKey::Escape;
        case 'Q':
            return PlayerKey::Q;
        default:
            return PlayerKey::Other;
    }
}

// A second window in the same process finds its class registered already, so that one error counts
// as success.
void registerClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    if (::RegisterClassExW(&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        sys::win::throwLastError("register", "the player window's class");
    }
}

// The system's message font (the user's choice of face) at `height` pixels.
HFONT makeFont(int height) {
    // cbSize must be filled in before the call: the system tells the structure's version by it.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW font{};
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        font = metrics.lfMessageFont;
    } else {
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        ::lstrcpynW(font.lfFaceName, L"Segoe UI", LF_FACESIZE);
    }
    // The system's font is sized for the main screen; this one for the window's monitor.
    font.lfHeight = -height;
    // Zero lets the system choose the width that suits the new height; a width taken from the
    // message font would belong to its old size.
    font.lfWidth = 0;
    const HFONT made = ::CreateFontIndirectW(&font);
    if (made == nullptr) {
        sys::win::throwLastError("create", "the player window's font");
    }
    // The caller owns the font and must delete it.
    return made;
}

// The width of `text` in `font`, in device pixels.
int textWidth(HFONT font, const std::wstring& text) {
    const HDC screen = ::GetDC(nullptr);
    // The font selected before is put back ahead of ReleaseDC, so that `font` is not left in a DC
    // that its owner may outlive or delete it under.
    const HGDIOBJ previous = ::SelectObject(screen, font);
    SIZE size{};
    const BOOL measured =
        ::GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(screen, previous);
    ::ReleaseDC(nullptr, screen);
    // Tested only once the DC has been released, so that a throw does not leak it.
    if (!measured) {
        sys::win::throwLastError("measure", "the frame counter's text");
    }
    return size.cx;
}

// Sets a control's text when it differs, so that a button is not redrawn for every frame.
void setText(HWND control, const std::string& text) {
    const std::wstring wanted = sys::win::wide(text);
    // GetWindowTextW counts the terminating null in the size it is given but not in the length it
    // returns. For "Play" the buffer has 4 + 1 = 5 characters, 4 are copied, and the resize cuts
    // the string to those 4, ready to compare.
    std::wstring shown(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    shown.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, shown.data(), static_cast<int>(shown.size()))));
    if (shown != wanted) {
        ::SetWindowTextW(control, wanted.c_str());
    }
}

void moveTo(HWND control, const win32::Box& box) {
    ::MoveWindow(control, box.left, box.top, box.width, box.height, TRUE);
}

// The object a window was made for, kept in its user data from its first message on.
template <class Owner>
Owner* ownerOf(HWND hwnd, UINT message, LPARAM lParam) {
    // CreateWindowExW's last argument arrives here as lpCreateParams. Messages sent before
    // WM_NCCREATE find no owner, so callers must be ready for null.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Read before the user data is cleared, so that WM_NCDESTROY itself still gets its owner and
    // only what follows gets null.
    auto* owner = reinterpret_cast<Owner*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    }
    return owner;
}

}  // namespace

PlayerWindow::PlayerWindow(const ByteSource& source, std::uint64_t frames, int fps, int zoom,
                           const std::string& title)
    : m_source(source), m_fps(fps), m_zoom(zoom), m_state(frames), m_words(kPixelCount) {
    // A system colour stands in for a brush as its index plus one.
    registerClass(kWindowClass, &windowProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The frame covers its window whole: no background to paint first.
    registerClass(kPictureClass, &pictureProc, nullptr);
    // `this` goes along for ownerOf to store. The default size is provisional: applyLayout sets
    // the real one once the monitor is known. Without WS_VISIBLE in the style the window stays
    // hidden until show().
    m_hwnd = ::CreateWindowExW(0, kWindowClass, sys::win::wide(title).c_str(), kWindowStyle,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                               nullptr, ::GetModuleHandleW(nullptr), this);
    if (m_hwnd == nullptr) {
        sys::win::throwLastError("create", "the player window");
    }
    // The order matters: applyLayout moves the controls and so needs them made, and showFrame must
    // be called outright because act() reads a frame only when the number changes. A constructor
    // that throws gets no destructor call, so the window and the font are released here by hand.
    try {
        createControls();
        // At the resolution of the monitor the window opened on.
        applyLayout(sys::win::dpiOf(m_hwnd));
        showFrame();
        updateControls();
        // The stop signals are only recorded (Interruption.h): the window looks for one.
        if (::SetTimer(m_hwnd, kStopWatchTimer, kStopWatchMilliseconds, nullptr) == 0) {
            sys::win::throwLastError("start", "the player window's timer");
        }
    } catch (...) {
        ::DestroyWindow(m_hwnd);
        if (m_font != nullptr) {
            ::DeleteObject(m_font);
        }
        throw;
    }
}

// The window goes first, while the members its last messages may reach are still alive and before
// the font its controls use is deleted.
PlayerWindow::~PlayerWindow() {
    ::DestroyWindow(m_hwnd);
    ::DeleteObject(m_font);
}

void PlayerWindow::createControls() {
    // Controls start with no size, and applyLayout places them. For a child window the menu
    // argument carries its id, which WM_COMMAND brings back in the low word of wParam. A failure
    // part way needs no cleanup here, since destroying the parent destroys the children made so
    // far.
    const auto child = [this](const wchar_t* className, const wchar_t* text, DWORD style, int id) {
        const HWND control = ::CreateWindowExW(
            0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_hwnd,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), this);
        if (control == nullptr) {
            sys::win::throwLastError("create", "the player window's controls");
        }
        return control;
    };
    m_picture = child(kPictureClass, L"", 0, kPictureId);
    m_play = child(L"BUTTON", L"", BS_PUSHBUTTON, kPlayId);
    m_back = child(L"BUTTON", L"< Step", BS_PUSHBUTTON, kBackId);
    m_forward = child(L"BUTTON", L"Step >", BS_PUSHBUTTON, kForwardId);
    // One line, at the right, centred on the buttons' height.
    m_counter = child(L"STATIC", L"", SS_RIGHT | SS_CENTERIMAGE | SS_NOPREFIX, kCounterId);
}

// The font comes first because the layout depends on the counter's width in it. Until both are
// known, neither m_font nor the controls are touched, so a failure leaves the old font in use.
void PlayerWindow::applyLayout(int dpi) {
    const HFONT font = makeFont(win32::playerFontHeight(dpi));
    try {
        const int counterWidth = textWidth(font, sys::win::wide(m_state.widestCounterText()));
        m_layout = win32::playerLayout(m_zoom, dpi, counterWidth);
    } catch (...) {
        ::DeleteObject(font);
        throw;
    }
    const std::pair<HWND, win32::Box> places[] = {{m_picture, m_layout.picture},
                                                  {m_play, m_layout.play},
                                                  {m_back, m_layout.back},
                                                  {m_forward, m_layout.forward},
                                                  {m_counter, m_layout.counter}};
    for (const auto& [control, box] : places) {
        moveTo(control, box);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    // Controls keep the handle they are sent, not a copy of the font, so the old one may go only
    // after each control has the new one.
    if (m_font != nullptr) {
        ::DeleteObject(m_font);
    }
    m_font = font;
    // The layout counts the client area, while SetWindowPos takes the size with caption and
    // borders.
    const SIZE size =
        sys::win::windowSizeFor(m_layout.clientWidth, m_layout.clientHeight, kWindowStyle, dpi);
    ::SetWindowPos(m_hwnd, nullptr, 0, 0, size.cx, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(m_picture, nullptr, FALSE);
}

void PlayerWindow::show() {
    ::ShowWindow(m_hwnd, SW_SHOWNORMAL);
    ::UpdateWindow(m_hwnd);
    ::SetForegroundWindow(m_hwnd);
}

void PlayerWindow::runUntilClosed() {
    MSG message;
    while (!m_closed) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW has three results: -1 for an error, 0 for WM_QUIT and anything else for a
        // message, so it cannot be tested as a plain truth value.
        if (got == -1) {
            sys::win::throwLastError("serve", "the player window's events");
        }
        if (got == 0) {
            close();  // WM_QUIT: the program is asked to end
            break;
        }
        dispatch(message);
        rethrowFailure();
    }
    // Reached with a failure still parked when the window had closed before the loop began, for
    // example in a message handled during show().
    rethrowFailure();
}

void PlayerWindow::serveEvents(DWORD milliseconds) {
    rethrowFailure();
    MSG message;
    // With a message already waiting there is no wait at all. MWMO_INPUTAVAILABLE makes the wait
    // also end for input that an earlier peek has seen but not removed.
    if (!::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that ends on it
            // Without leaving the loop here, the next peek would find the message just posted
            // again, without end.
            break;
        }
        dispatch(message);
        rethrowFailure();
    }
    rethrowFailure();
}

void PlayerWindow::close() {
    if (m_closed) {
        return;
    }
    // Set before anything else, so that a repeated call returns at once and updateControls cannot
    // start the play timer again.
    m_closed = true;
    ::KillTimer(m_hwnd, kPlayTimer);
    ::KillTimer(m_hwnd, kStopWatchTimer);
    m_timerRunning = false;
    ::ShowWindow(m_hwnd, SW_HIDE);
    // Wakes the event loop, which may be waiting inside GetMessage.
    ::PostMessageW(m_hwnd, WM_NULL, 0, 0);
}

// With Alt held, keys arrive as WM_SYSKEYDOWN and pass by, so Alt+Space still opens the system
// menu. A key held down repeats WM_KEYDOWN, and each repeat acts again.
bool PlayerWindow::takeKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_KEYUP) {
        return false;
    }
    // The focus may be on a button, so messages to the window's children count too; those to other
    // windows of the thread do not.
    if (message.hwnd != m_hwnd && ::IsChild(m_hwnd, message.hwnd) == FALSE) {
        return false;
    }
    const PlayerAction action = actionOf(playerKeyOf(message.wParam));
    if (action == PlayerAction::None) {
        return false;
    }
    // The key's release is the player's too: a button that saw Space come up would click.
    if (message.message == WM_KEYUP) {
        return true;
    }
    if (action == PlayerAction::Close) {
        close();
    } else {
        act(action);
    }
    return true;
}

void PlayerWindow::dispatch(MSG& message) {
    // A key's failure (a frame that cannot be read) ends the window as a handler's does.
    try {
        // A key taken is neither translated nor dispatched, so no WM_CHAR follows from it.
        if (takeKey(message)) {
            return;
        }
    } catch (...) {
        m_failure = std::current_exception();
        close();
        return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

void PlayerWindow::act(PlayerAction action) {
    const std::uint64_t before = m_state.currentFrame();
    m_state.apply(action);
    // Play, Pause or a move that ends on the same frame costs no read from the source; the
    // controls are refreshed regardless, since the playing state may have changed.
    if (m_state.currentFrame() != before) {
        showFrame();
    }
    updateControls();
}

void PlayerWindow::showFrame() {
    // The span's length is fixed, so m_words must keep the kPixelCount elements the constructor
    // gave it.
    const std::span<std::uint16_t, kPixelCount> words(m_words);
    // If this throws, m_frame still holds the previous picture although m_state has already moved
    // on.
    readFramePixels(m_source, m_state.currentFrame(), words);
    framePicture(words, m_frame);
    ::InvalidateRect(m_picture, nullptr, FALSE);
}

// Starts or stops the play timer only when m_state and m_timerRunning disagree. Calling SetTimer
// at every step would restart the running interval each time. The interval is in whole
// milliseconds, rounded down: 30 frames a second give 1000 / 30 = 33.
void PlayerWindow::updateControls() {
    if (m_state.playing() && !m_timerRunning && !m_closed) {
        if (::SetTimer(m_hwnd, kPlayTimer, static_cast<UINT>(1000 / m_fps), nullptr) == 0) {
            sys::win::throwLastError("start", "the player window's timer");
        }
        m_timerRunning = true;
    } else if (!m_state.playing() && m_timerRunning) {
        ::KillTimer(m_hwnd, kPlayTimer);
        m_timerRunning = false;
    }
    setText(m_play, m_state.playButtonText());
    setText(m_counter, m_state.counterText());
}

void PlayerWindow::paintFrame(HDC dc) const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    // StretchDIBits is told no stride, so the rows behind row(0) must lie end to end; at 32 bits a
    // pixel they need no padding.
    info.bmiHeader.biWidth = static_cast<LONG>(kFrameWidth);
    info.bmiHeader.biHeight = -static_cast<LONG>(kFrameHeight);  // row 0 at the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;  // the words 0xffRRGGBB are the bytes B, G, R, unused
    info.bmiHeader.biCompression = BI_RGB;
    // At zoom 2 and 144 dpi the scale is 2 * 144 / 96 = 3, so a frame pixel covers 3 by 3 device
    // pixels; at zoom 1 the same monitor gives 1.5, rounded down to 1.
    const int scale = m_layout.frameScale;
    // Each frame pixel a square of whole device pixels: no blending of neighbours.
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, 0, 0, static_cast<int>(kFrameWidth) * scale,
                    static_cast<int>(kFrameHeight) * scale, 0, 0, static_cast<int>(kFrameWidth),
                    static_cast<int>(kFrameHeight), m_frame.row(0), &info, DIB_RGB_COLORS, SRCCOPY);
}

void PlayerWindow::rethrowFailure() {
    if (m_failure) {
        // Emptied before the throw, so that one failure is thrown once and a later call does not
        // repeat it.
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    }
}

LRESULT CALLBACK PlayerWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = ownerOf<PlayerWindow>(hwnd, message, lParam);
    // While CreateWindowExW is still running, the owner is already stored but m_hwnd is not yet
    // set. Those messages take the default path, because handle() works on m_hwnd.
    if (window == nullptr || window->m_hwnd == nullptr) {
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Nothing may be thrown through the system's frames: the window closes and the event loop
    // throws it on.
    try {
        return window->handle(message, wParam, lParam);
    } catch (...) {
        window->m_failure = std::current_exception();
        window->close();
        return 0;
    }
}

LRESULT PlayerWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                switch (LOWORD(wParam)) {
                    case kPlayId:
                        act(PlayerAction::TogglePlay);
                        break;
                    case kBackId:
                        act(PlayerAction::StepBack);
                        break;
                    case kForwardId:
                        act(PlayerAction::StepForward);
                        break;
                    default:
                        break;
                }
            }
            return 0;
        case WM_TIMER:
            // KillTimer does not remove a tick already in the queue, so one may arrive after a
            // pause; the test of playing() keeps it from moving the frame.
            if (wParam == kPlayTimer && m_state.playing()) {
                act(PlayerAction::StepForward);
            } else if (wParam == kStopWatchTimer && stopRequested() != 0) {
                close();
            }
            return 0;
        case kDpiChanged: {
            // Moved to a monitor of another resolution: laid out anew, at the place offered.
            applyLayout(HIWORD(wParam));
            // Only the suggested corner is used. The suggested size is ignored, as applyLayout has
            // just set the one that fits the frame's whole-pixel scale.
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            ::SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        // Not left to DefWindowProcW, which would destroy the window while m_hwnd and the
        // controls' handles are still in use.
        case WM_CLOSE:
            close();
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(m_hwnd, message, wParam, lParam);
}

// The const owner limits this procedure to reading m_frame and m_layout. Messages it does not
// answer, WM_SETFONT from applyLayout among them, go to the default handling.
LRESULT CALLBACK PlayerWindow::pictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* window = ownerOf<const PlayerWindow>(hwnd, message, lParam);
    if (window != nullptr) {
        switch (message) {
            case WM_PAINT: {
                PAINTSTRUCT paint;
                // BeginPaint also marks the area as painted; without it the system would keep
                // sending WM_PAINT.
                const HDC dc = ::BeginPaint(hwnd, &paint);
                window->paintFrame(dc);
                ::EndPaint(hwnd, &paint);
                return 0;
            }
            // Here the caller supplies the DC in wParam, so there is no BeginPaint or EndPaint.
            case WM_PRINTCLIENT:
                window->paintFrame(reinterpret_cast<HDC>(wParam));
                return 0;
            case WM_ERASEBKGND:
                return 1;  // the frame covers it
            default:
                break;
        }
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace reelforge
