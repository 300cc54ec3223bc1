// The window of reelforge --play on Windows, the Qt window's twin over Win32: the frame at the
// device's size (or twice it) in whole device pixels scaled by the monitor's resolution, the
// buttons Play/Pause, "< Step" and "Step >", and the frame counter. Frames are read from the
// file as they are shown. The player's keys (Space, Left, Right, Home, End, Escape, Q) are
// taken from the message loop before any control sees them, so that a button with the focus
// never takes Space as its own click or an arrow as a move of the focus. A stop request
// (Interruption.h: Ctrl+C, Ctrl+Break, the console's close) closes the window within 100 ms.
#pragma once

#include <windows.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "Ani1.h"
#include "PlayerLayout.h"
#include "PlayerState.h"
#include "pictures/Picture.h"

namespace reelforge {

class PlayerWindow {
public:
    // Makes the window, not yet shown. `source` must outlive the window and hold `frames`
    // whole frames (at least one); `title` is UTF-8. Throws sys::Error when the system cannot
    // make the window, and what reading the first frame throws.
    PlayerWindow(const ByteSource& source, std::uint64_t frames, int fps, int zoom,
                 const std::string& title);
    ~PlayerWindow();
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;

    void show();
    // Serves the window's events until it has closed; then throws what a handler threw (a
    // frame that could not be read), which also closes the window.
    void runUntilClosed();
    // Serves the events waiting, or waits up to `milliseconds` for one. For tests; throws as
    // runUntilClosed does.
    void serveEvents(DWORD milliseconds);
    // Hides the window for good and stops its timers; the event loop then ends.
    void close();
    bool closed() const { return m_closed; }

    std::uint64_t currentFrame() const { return m_state.currentFrame(); }
    bool playing() const { return m_state.playing(); }
    // The frame shown, one pixel a frame pixel, as read from the file.
    const pictures::Picture& frame() const { return m_frame; }
    const win32::PlayerLayout& layout() const { return m_layout; }

    HWND handle() const { return m_hwnd; }
    HWND picture() const { return m_picture; }
    HWND playButton() const { return m_play; }
    HWND backButton() const { return m_back; }
    HWND forwardButton() const { return m_forward; }
    HWND counter() const { return m_counter; }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK pictureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void applyLayout(int dpi);
    // Paints the frame at its scale into `dc`, the picture's own.
    void paintFrame(HDC dc) const;
    // A key for the player: acts on it and returns true; any other message is left alone.
    bool takeKey(const MSG& message);
    void dispatch(MSG& message);
    // Does what `action` names, then shows the state.
    void act(PlayerAction action);
    void showFrame();
    void updateControls();
    void rethrowFailure();

    const ByteSource& m_source;
    int m_fps;
    int m_zoom;
    PlayerState m_state;
    std::vector<std::uint16_t> m_words;
    pictures::Picture m_frame;
    win32::PlayerLayout m_layout;
    HWND m_hwnd = nullptr;
    HWND m_picture = nullptr;
    HWND m_play = nullptr;
    HWND m_back = nullptr;
    HWND m_forward = nullptr;
    HWND m_counter = nullptr;
    HFONT m_font = nullptr;
    bool m_timerRunning = false;
    bool m_closed = false;
    // What a handler threw: nothing may be thrown through the system's frames.
    std::exception_ptr m_failure;
};

}  // namespace reelforge
