// What a file does the same on every system: its transfers in steps through the test seams,
// what an open for reading accepts, and how it moves and goes. The calls themselves are each
// system's own.
#include "File.h"

#include <cerrno>
#include <utility>

#include "ReadFault.h"
#include "WriteFault.h"

namespace sys {

// Calls readOnce or writeOnce until `size` bytes have passed, a read finds the end of the
// file, or a call fails. Writes pass through the test seam first.
std::size_t File::transfer(char* buffer, std::size_t size, bool writing,
                           std::optional<std::int64_t> offset) const {
    std::size_t done = 0;
    while (done < size) {
        std::size_t left = size - done;
        std::optional<std::int64_t> at;
        if (offset) {
            at = *offset + static_cast<std::int64_t>(done);
        }
        std::size_t moved = 0;
        if (writing) {
            left = allowedByWriteFault(left);
            if (left == 0) {
                throw Error(ENOSPC, "write", m_path);
            }
            moved = writeOnce(buffer + done, left, at);
            if (moved == 0) {
                throw Error(EIO, "write", m_path);  // nothing taken: never a silent short write
            }
        } else {
            moved = readOnce(buffer + done, left, at);
            if (moved == 0) {
                break;  // the end of the file
            }
        }
        done += moved;
    }
    return done;
}

void File::checkReadFault() const {
    if (const int error = readFaultFor(m_path)) {
        throw Error(error, "read", m_path);
    }
}

File::~File() {
    if (isOpen()) {
        closeQuietly(m_handle);
    }
}

File::File(File&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoHandle)), m_path(std::move(other.m_path)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (isOpen()) {
            closeQuietly(m_handle);
        }
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_path = std::move(other.m_path);
    }
    return *this;
}

File File::openRead(const std::string& path, Input input) {
    File file = openForReading(path, input);
    if (input != Input::AsFound) {
        const FileKind kind = file.kind();
        if (input == Input::RegularOnly && kind != FileKind::Regular) {
            throw NotRegularFile(kind, path);
        }
        if (kind == FileKind::Folder) {
            throw Error(EISDIR, "open", path);
        }
    }
    return file;
}

std::size_t File::readAt(void* buffer, std::size_t size, std::int64_t offset) const {
    checkReadFault();
    return transfer(static_cast<char*>(buffer), size, false, offset);
}

std::size_t File::read(void* buffer, std::size_t size) {
    checkReadFault();
    return transfer(static_cast<char*>(buffer), size, false, std::nullopt);
}

void File::writeAll(const void* data, std::size_t size) {
    transfer(static_cast<char*>(const_cast<void*>(data)), size, true, std::nullopt);
}

void File::writeAllAt(const void* data, std::size_t size, std::int64_t offset) {
    transfer(static_cast<char*>(const_cast<void*>(data)), size, true, offset);
}

void File::failWritesAfter(std::int64_t bytes) {
    setWriteFault(bytes);
}

void File::clearWriteFault() {
    setWriteFault(-1);
}

void File::failReadOf(const std::string& path, int nth, int error) {
    setReadFault(path, nth, error);
}

void File::clearReadFault() {
    setReadFault({}, 0, 0);
}

}  // namespace sys
