/*
 * Carries text, paths and error codes between the UTF-8 strings and errno numbers used by the
 * callers and the UTF-16 and DWORD values of the Windows API. Paths go through wide and then
 * systemPath; messages come back through systemMessage and utf8. The functions that build or throw
 * an error meet in SystemError, which joins errnoOf and systemMessage. The code keeps no state of
 * its own, but throwLastError reads the calling thread's last error, so it has to follow the
 * failed call directly.
 */
#include "Win32.h"

#include <cerrno>
#include <vector>

namespace sys::win {

namespace {

// A caller's Error with the system's wording: the protected constructor is reached through
// this subclass, sliced on return (it adds no state).
class SystemError : public Error {
public:
    // With the verb "open" and the path "a.txt", an access error reads "cannot open a.txt: Access
    // is denied" on an English system. The wording is passed a second time by itself, so a caller
    // can have the reason without the sentence.
    SystemError(DWORD error, const std::string& verb, const std::string& path)
        : Error(errnoOf(error), verb, path,
                "cannot " + verb + " " + path + ": " + systemMessage(error), systemMessage(error)) {
    }
};

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

}  // namespace

std::wstring wide(std::string_view utf8Text) {
    // The conversion call treats a length of zero as an error, so empty text is answered before
    // it.
    if (utf8Text.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8Text.size());
    // With no output buffer the call just returns the length needed. The input size is given
    // explicitly, so no terminator is counted: the two bytes of "é" give a length of 1.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), size, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8Text.data(), size, result.data(), length);
    return result;
}

std::string utf8(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf16.size());
    // Measured first, as in wide: a single UTF-16 unit can need three bytes, as "€" does.
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, result.data(), length, nullptr, nullptr);
    return result;
}

std::wstring systemPath(const std::string& path) {
    std::wstring given = wide(path);
    // This comes before the prefix test, so "//?/C:/x" is also recognised as the long form. The
    // system does not turn '/' into '\' in a long path, so none may remain.
    for (wchar_t& c : given) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    if (given.rfind(L"\\\\?\\", 0) == 0) {
        return given;  // already in the long form: taken as it stands
    }
    // The extra MAX_PATH leaves room for the current directory in front of a relative path, so one
    // pass is usually enough.
    std::vector<wchar_t> full(given.size() + MAX_PATH);
    for (;;) {
        const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()),
                                                full.data(), nullptr);
        if (length == 0) {
            return given;  // the call that uses it says why
        }
        // On success the length excludes the terminator and is below the buffer's size. If the
        // buffer is too small, the call returns the size it needs, terminator included, which
        // fails this test. The loop repeats because another thread may change the current
        // directory between two calls.
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length + 1);
    }
    std::wstring absolute(full.begin(), full.end());
    if (absolute.rfind(L"\\\\.\\", 0) == 0) {
        return absolute;  // a device ("NUL" is "\\.\NUL"): the long form would make it a file
    }
    // "\\server\share\f" loses its two leading backslashes and becomes "\\?\UNC\server\share\f"; a
    // drive path such as "C:\a" just gets the prefix.
    if (absolute.size() >= 2 && isSeparator(absolute[0]) && isSeparator(absolute[1])) {
        return L"\\\\?\\UNC\\" + absolute.substr(2);
    }
    return L"\\\\?\\" + absolute;
}

// Several Windows errors share one number, so the exact code cannot be recovered from the result.
int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_NETWORK_ACCESS_DENIED:
            return EACCES;
        // A file held open by another process is kept apart from a denied permission, so callers
        // can tell EBUSY from EACCES.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_BUSY:
            return EBUSY;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:  // what wine gives for a Linux pipe closed at its end
            return EPIPE;
        case ERROR_OPERATION_ABORTED:
            return EINTR;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
            return ENOTSUP;
        default:
            return EIO;
    }
}

std::string systemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence
    // the cast of a pointer to a pointer. IGNORE_INSERTS leaves placeholders such as %1 alone,
    // since no arguments are passed for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) {
        return "Windows error " + std::to_string(error);
    }
    // Copied first, because the system's buffer is released on the next line.
    std::wstring text(buffer, length);
    ::LocalFree(buffer);
    // "Access is denied.\r\n" becomes "Access is denied", which fits inside a longer message.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.')) {
        text.pop_back();
    }
    return utf8(text);
}

Error systemError(DWORD error, const std::string& verb, const std::string& path) {
    return SystemError(error, verb, path);
}

void throwSystemError(DWORD error, const std::string& verb, const std::string& path) {
    throw SystemError(error, verb, path);
}

void throwLastError(const std::string& verb, const std::string& path) {
    throwSystemError(::GetLastError(), verb, path);
}

}  // namespace sys::win
