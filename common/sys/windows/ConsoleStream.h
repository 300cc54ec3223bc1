// The stream buffer behind std::cout and std::cerr on Windows: UTF-8 bytes to a file or a pipe
// with WriteFile, UTF-16 to a console with WriteConsoleW (which shows Chinese whatever the
// console's code page).
#pragma once
#include <windows.h>

#include <array>
#include <streambuf>

namespace sys::win {

class ConsoleStreamBuf : public std::streambuf {
public:
    explicit ConsoleStreamBuf(HANDLE handle);
    ~ConsoleStreamBuf() override;
    ConsoleStreamBuf(const ConsoleStreamBuf&) = delete;
    ConsoleStreamBuf& operator=(const ConsoleStreamBuf&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    // Writes what the buffer holds, except, for a console, the start of a UTF-8 sequence whose
    // other bytes have not come yet: they go with the next write. False when the system
    // refused (errno then says why).
    bool drain();
    bool writeBytes(const char* data, std::size_t size);
    bool writeConsole(const char* data, std::size_t size);

    HANDLE m_handle;
    bool m_console;
    std::array<char, 4096> m_buffer{};
};

}  // namespace sys::win
