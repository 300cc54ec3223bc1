/*
 * Carries functions to the thread that constructed the object by sending or posting private
 * messages to a hidden message-only window, whose procedure runs them. A synchronous call lives on
 * the waiting thread's stack and brings an exception back; a posted one lives on the heap and
 * belongs to the queue until it runs or the destructor frees it. The object must be destroyed on
 * the thread that made it, as only that thread can read the window's queue and destroy the window.
 */
#include "ThreadHandOff.h"

#include <exception>
#include <memory>

#include "sys/windows/Win32.h"

namespace hxf::win32 {

namespace {

constexpr UINT kSynchronize = WM_APP + 1;
constexpr UINT kPost = WM_APP + 2;
constexpr const wchar_t* kClassName = L"hxfkitThreadHandOff";

// A function to run on the window's thread and what it raised, for the thread that waits.
struct SynchronousCall {
    const std::function<void()>* fn;
    std::exception_ptr raised;
};

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kSynchronize) {
        auto* call = reinterpret_cast<SynchronousCall*>(lParam);
        // An exception must not unwind through the system's frames, so it is stored for the
        // waiting thread.
        try {
            (*call->fn)();
        } catch (...) {
            call->raised = std::current_exception();
        }
        return 0;
    }
    if (message == kPost) {
        // Owned before the call, so the function is freed however the call ends.
        const std::unique_ptr<std::function<void()>> fn(
            reinterpret_cast<std::function<void()>*>(lParam));
        (*fn)();
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void registerClass() {
    // The static makes this run once; if it throws, the next object tries again.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = windowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        if (::RegisterClassExW(&windowClass) == 0) {
            sys::win::throwLastError("register", "the window class");
        }
        return true;
    }();
    (void)registered;
}

}  // namespace

ThreadHandOff::ThreadHandOff() : m_threadId(::GetCurrentThreadId()) {
    registerClass();
    m_hwnd = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    if (m_hwnd == nullptr) {
        sys::win::throwLastError("create", "the window's hand-off");
    }
}

ThreadHandOff::~ThreadHandOff() {
    MSG message;
    // Destroying the window would drop these messages and leak the functions they point to.
    while (::PeekMessageW(&message, m_hwnd, kPost, kPost, PM_REMOVE)) {
        delete reinterpret_cast<std::function<void()>*>(message.lParam);
    }
    ::DestroyWindow(m_hwnd);
}

void ThreadHandOff::synchronize(const std::function<void()>& fn) {
    if (::GetCurrentThreadId() == m_threadId) {
        fn();
        return;
    }
    // The stack is enough here, as SendMessage returns only after the window's procedure has.
    SynchronousCall call{&fn, nullptr};
    ::SendMessageW(m_hwnd, kSynchronize, 0, reinterpret_cast<LPARAM>(&call));
    if (call.raised) {
        std::rethrow_exception(call.raised);
    }
}

void ThreadHandOff::post(std::function<void()> fn) {
    // Owned here until the queue has accepted it, so a failed post frees it.
    auto queued = std::make_unique<std::function<void()>>(std::move(fn));
    if (!::PostMessageW(m_hwnd, kPost, 0, reinterpret_cast<LPARAM>(queued.get()))) {
        sys::win::throwLastError("post", "a call to the window");
    }
    queued.release();  // the window's thread frees it once it has run
}

}  // namespace hxf::win32
