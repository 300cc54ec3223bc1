// Inside the Windows system layer only: what an open handle names, in the layer's own terms.
#pragma once
#include <windows.h>

#include <string>

#include "../FileStatus.h"

namespace sys::win {

// A handle opened only to examine a path, closed with it.
class Examined {
public:
    explicit Examined(HANDLE handle) : m_handle(handle) {}
    ~Examined() {
        if (m_handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(m_handle);
        }
    }
    Examined(const Examined&) = delete;
    Examined& operator=(const Examined&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// The kind, size and identity of the file behind `handle`; a failure throws Error with
// "examine" and `path`.
FileStatus statusOfHandle(HANDLE handle, const std::string& path);

// The kind a file of these attributes has when it is on a disk: a reparse point counts as a
// link (statusOfHandle keeps the attribute only for one that stands for another name).
FileKind kindOfAttributes(DWORD attributes);

}  // namespace sys::win
