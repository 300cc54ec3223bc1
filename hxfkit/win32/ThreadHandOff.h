// Hands functions from any thread to the thread that made this object (the window's), through
// a message-only window of its own: messages to it are served by every message loop of that
// thread, the modal ones of boxes and dialogs included, and it lives as long as the jobs do,
// after the main window has closed.
#pragma once

#include <windows.h>

#include <functional>

namespace hxf::win32 {

class ThreadHandOff {
public:
    ThreadHandOff();
    // Frees the functions posted and not yet run; none runs any more.
    ~ThreadHandOff();
    ThreadHandOff(const ThreadHandOff&) = delete;
    ThreadHandOff& operator=(const ThreadHandOff&) = delete;

    // Runs `fn` on the owning thread and returns when it has returned (at once when called
    // there). What `fn` raises is raised here.
    void synchronize(const std::function<void()>& fn);
    // Queues `fn` to run on the owning thread.
    void post(std::function<void()> fn);

private:
    HWND m_hwnd = nullptr;
    DWORD m_threadId = 0;
};

}  // namespace hxf::win32
