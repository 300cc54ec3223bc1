/*
 * Gathers a stream's bytes in a fixed array and hands them to the system when the array is full,
 * the stream is flushed or the buffer is destroyed. Those three paths all meet in drain, which
 * picks the console or the plain byte route by what the constructor found out about the handle.
 * Failures come back as false, with errno set, and reach the stream as eof or -1.
 */
#include "ConsoleStream.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "Win32.h"

namespace sys::win {

namespace {

// How many bytes at the end of `data` start a UTF-8 sequence that is not yet whole.
std::size_t unfinishedTail(const char* data, std::size_t size) {
    // A sequence has at most four bytes, so an unfinished one has at most three.
    const std::size_t reach = size < 3 ? size : 3;
    for (std::size_t back = 1; back <= reach; ++back) {
        const auto byte = static_cast<unsigned char>(data[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // a continuation byte: its lead is further back
        }
        // For E4 B8 at the end, B8 is skipped and E4 at back 2 promises 3 bytes, so 2 are held
        // back; once the third is there, back is 3 and the result 0.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

ConsoleStreamBuf::ConsoleStreamBuf(HANDLE handle) : m_handle(handle) {
    DWORD mode = 0;
    // The call fails for a handle that is no console, such as a redirected one.
    m_console = ::GetConsoleMode(handle, &mode) != 0;
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

ConsoleStreamBuf::~ConsoleStreamBuf() {
    drain();
}

ConsoleStreamBuf::int_type ConsoleStreamBuf::overflow(int_type c) {
    if (!drain()) {
        return traits_type::eof();
    }
    // With eof there is no character to store, and the result must differ from eof to mean
    // success.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int ConsoleStreamBuf::sync() {
    return drain() ? 0 : -1;
}

bool ConsoleStreamBuf::drain() {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    const std::size_t kept = m_console ? unfinishedTail(pbase(), size) : 0;
    const bool written =
        m_console ? writeConsole(pbase(), size - kept) : writeBytes(pbase(), size - kept);
    if (!written) {
        // The refused bytes are dropped, so the next drain does not try them again.
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return false;
    }
    std::memmove(m_buffer.data(), pbase() + size - kept, kept);
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    // setp put the write position back to the start; this moves it past the kept bytes.
    pbump(static_cast<int>(kept));
    return true;
}

bool ConsoleStreamBuf::writeBytes(const char* data, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        if (::WriteFile(m_handle, data, static_cast<DWORD>(size), &written, nullptr) == 0) {
            errno = errnoOf(::GetLastError());
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool ConsoleStreamBuf::writeConsole(const char* data, std::size_t size) {
    const std::wstring text = wide(std::string_view(data, size));
    const wchar_t* left = text.data();
    std::size_t count = text.size();
    while (count > 0) {
        DWORD written = 0;
        if (::WriteConsoleW(m_handle, left, static_cast<DWORD>(count), &written, nullptr) == 0) {
            errno = errnoOf(::GetLastError());
            return false;
        }
        left += written;
        count -= written;
    }
    return true;
}

}  // namespace sys::win
