#include "RunningProgram.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "Error.h"

namespace sys {

std::string runningProgramPath() {
    constexpr const char* kSelf = "/proc/self/exe";
    std::vector<char> buffer(256);
    while (true) {
        const ssize_t length = ::readlink(kSelf, buffer.data(), buffer.size());
        if (length < 0) {
            throw Error(errno, "read", kSelf);
        }
        // readlink() says nothing about truncation: a full buffer may be a cut path.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        // A path of exactly 256 bytes fills the first buffer, so it is read again with 512.
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace sys
