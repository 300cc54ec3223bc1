// What the Windows form of the system layer shares: UTF-8 and UTF-16, paths as the wide calls
// take them, handles, and the system's errors as this layer's Error.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "../Error.h"
#include "../Handle.h"

namespace sys::win {

// UTF-8 to UTF-16 and back. Bytes that are not UTF-8 become U+FFFD, as do unpaired surrogates
// on the way back: the programs keep text in UTF-8 and only meet UTF-16 at these calls.
std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view utf16);

// A path for the wide calls: '/' turned into '\', made absolute, and given the "\\?\" form
// (or "\\?\UNC\" for \\server\share) so that paths longer than MAX_PATH work. "." and ".."
// are resolved by name first, as the system resolves them in any path.
std::wstring systemPath(const std::string& path);

// The error number of <cerrno> closest to a Windows error, so that callers test one set of
// numbers on both systems (ENOENT, EACCES, EEXIST, ENOSPC, ...); EIO where none fits.
int errnoOf(DWORD error);
// The system's own wording of a Windows error, in the user's language, without the final
// period and line end.
std::string systemMessage(DWORD error);

// An Error carrying errnoOf(error) and the system's own wording.
Error systemError(DWORD error, const std::string& verb, const std::string& path);
[[noreturn]] void throwSystemError(DWORD error, const std::string& verb, const std::string& path);
[[noreturn]] void throwLastError(const std::string& verb, const std::string& path);

inline HANDLE toHandle(Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}
inline Handle fromHandle(HANDLE handle) {
    return reinterpret_cast<Handle>(handle);
}
static_assert(kNoHandle == -1, "INVALID_HANDLE_VALUE is -1 as a number");

}  // namespace sys::win
