/*
 * Drives the real form by sending it the messages that the user's actions or the system would
 * cause. SendMessageW returns only after the form has handled the message, so a box shown
 * meanwhile must be answered from inside that call, which the watcher's timer does. Driver, form
 * and watcher therefore belong to one thread.
 */
#include "Win32WindowDriver.h"

#include <shlobj.h>

#include <cstring>

#include "sys/RunningProgram.h"
#include "sys/windows/Win32.h"

namespace hxf::test {

std::unique_ptr<WindowDriver> makeWindowDriver(std::unique_ptr<FakeChooser> chooser) {
    return std::make_unique<Win32WindowDriver>(std::move(chooser));
}

Win32WindowDriver::Win32WindowDriver(std::unique_ptr<TCommonDialog_MS> chooser)
    : m_boxes(*this), m_form(sys::runningProgramPath(), std::move(chooser)) {
    // The handle exists only once the form is made, which is after the watcher; until this call
    // boxes are read as having no owner.
    m_boxes.setOwner(m_form.handle());
    m_form.show();
}

void Win32WindowDriver::clickUnpack() {
    ::SendMessageW(m_form.button1(), BM_CLICK, 0, 0);
}

void Win32WindowDriver::clickRepack() {
    ::SendMessageW(m_form.button2(), BM_CLICK, 0, 0);
}

HGLOBAL makeDrop(const std::vector<std::string>& paths) {
    std::wstring names;
    for (const std::string& path : paths) {
        names += sys::win::wide(path);
        names += L'\0';
    }
    // Each name ends with a null and one more ends the list: "a" and "b" become a\0b\0\0, 5
    // characters or 10 bytes behind the DROPFILES.
    names += L'\0';
    const std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // GHND gives zeroed memory, so the fields not set below stay 0, and movable memory, which has
    // to be locked for a pointer.
    const HGLOBAL memory = ::GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    // The byte offset from the start of the structure to the names.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    return memory;
}

void Win32WindowDriver::dropFiles(const std::vector<std::string>& paths) {
    // The window frees the drop (DragFinish).
    ::SendMessageW(m_form.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop(paths)), 0);
}

void Win32WindowDriver::chooseSaveLogAs() {
    // What the context menu sends when the item is picked.
    ::SendMessageW(m_form.handle(), WM_COMMAND, MAKEWPARAM(win32::kSaveLogAsId, 0), 0);
}

std::vector<std::string> Win32WindowDriver::logLines() {
    std::vector<std::string> lines;
    m_form.log().forEachLine([&lines](const std::string& line) { lines.push_back(line); });
    return lines;
}

std::vector<std::string> Win32WindowDriver::failureLines() {
    std::vector<std::string> lines;
    // A callback with a second parameter is also told whether the line is a failure.
    m_form.log().forEachLine([&lines](const std::string& line, bool failure) {
        if (failure) {
            lines.push_back(line);
        }
    });
    return lines;
}

bool Win32WindowDriver::close() {
    ::SendMessageW(m_form.handle(), WM_CLOSE, 0, 0);
    // The form may stay open after WM_CLOSE, so the result is read from its state.
    return !isOpen();
}

bool Win32WindowDriver::isOpen() {
    // closed() is asked first, so the handle of a closed form is not used.
    return !m_form.closed() && ::IsWindowVisible(m_form.handle());
}

void Win32WindowDriver::endSession() {
    // As at a real logoff, the end is announced only if the form has agreed to it.
    if (::SendMessageW(m_form.handle(), WM_QUERYENDSESSION, 0,
                       static_cast<LPARAM>(ENDSESSION_LOGOFF)) != 0) {
        ::SendMessageW(m_form.handle(), WM_ENDSESSION, TRUE,
                       static_cast<LPARAM>(ENDSESSION_LOGOFF));
    }
}

void Win32WindowDriver::serveEvents() {
    m_form.serveEvents();
}

WindowBehaviour& Win32WindowDriver::behaviour() {
    return m_form.behaviour();
}

}  // namespace hxf::test
