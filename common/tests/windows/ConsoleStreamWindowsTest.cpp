// The standard streams' buffer on Windows: a pipe gets the program's UTF-8 bytes unchanged, and
// a write the system refuses fails the stream.
#include "sys/windows/ConsoleStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

namespace sys::win {
namespace {

// An anonymous pipe, large enough to hold what a test writes without a reader.
class Pipe {
public:
    Pipe() { ::CreatePipe(&m_read, &m_write, nullptr, 1 << 16); }
    ~Pipe() {
        closeRead();
        if (m_write != nullptr) {
            ::CloseHandle(m_write);
        }
    }
    HANDLE writeEnd() const { return m_write; }
    void closeRead() {
        if (m_read != nullptr) {
            ::CloseHandle(m_read);
            m_read = nullptr;
        }
    }
    std::string readAvailable() const {
        std::string bytes;
        DWORD waiting = 0;
        while (::PeekNamedPipe(m_read, nullptr, 0, nullptr, &waiting, nullptr) != 0 &&
               waiting > 0) {
            std::string chunk(waiting, '\0');
            DWORD got = 0;
            ::ReadFile(m_read, chunk.data(), waiting, &got, nullptr);
            bytes.append(chunk.data(), got);
        }
        return bytes;
    }

private:
    HANDLE m_read = nullptr;
    HANDLE m_write = nullptr;
};

TEST(ConsoleStreamTest, APipeGetsTheUtf8BytesEvenWhenASequenceIsSplit) {
    Pipe pipe;
    ASSERT_NE(pipe.writeEnd(), nullptr);
    ConsoleStreamBuf buffer(pipe.writeEnd());
    std::ostream out(&buffer);
    out << "\xE5\x9B" << std::flush;  // 固, cut after its second byte
    out << "\xBA\xE4\xBB\xB6 ok\n" << std::flush;
    EXPECT_TRUE(out);
    EXPECT_EQ(pipe.readAvailable(), "\xE5\x9B\xBA\xE4\xBB\xB6 ok\n");
}

TEST(ConsoleStreamTest, MoreThanTheBufferHoldsArrivesWhole) {
    Pipe pipe;
    ConsoleStreamBuf buffer(pipe.writeEnd());
    std::ostream out(&buffer);
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "\xE5\x8A\xA8\xE7\x94\xBB";  // 动画: sequences across every buffer boundary
    }
    out << text << std::flush;
    EXPECT_TRUE(out);
    EXPECT_EQ(pipe.readAvailable(), text);
}

TEST(ConsoleStreamTest, AWriteToAClosedPipeFailsTheStream) {
    Pipe pipe;
    ConsoleStreamBuf buffer(pipe.writeEnd());
    std::ostream out(&buffer);
    pipe.closeRead();
    errno = 0;
    out << "lost\n" << std::flush;
    EXPECT_FALSE(out);
    EXPECT_EQ(errno, EPIPE);
}

}  // namespace
}  // namespace sys::win
