// A POSIX file descriptor with RAII and errors that carry the verb, the path and the
// system's reason. Writes pass through one seam that tests can make fail after N bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace hxf {

class FileError : public std::system_error {
public:
    FileError(int error, const std::string& verb, const std::string& path);

    const std::string& path() const { return m_path; }
    // The system's reason alone, e.g. "No space left on device".
    std::string reason() const { return code().message(); }

private:
    std::string m_path;
};

class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    static File openRead(const std::string& path);
    // Opens for reading and writing, creating the file if needed; keeps its content.
    static File openReadWrite(const std::string& path);
    // Creates the file empty (replacing the content of an existing one), write only.
    static File create(const std::string& path);
    // Creates the file for reading and writing; fails with EEXIST if it exists.
    static File createNew(const std::string& path);
    // Takes ownership of an open descriptor.
    static File adopt(int fd, std::string path) { return File(fd, std::move(path)); }

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }

    // Takes an exclusive advisory lock without waiting; false when another job holds it.
    bool tryLockExclusive();

    std::int64_t size() const;
    // Reads at most `size` bytes at `offset`; fewer only at the end of the file.
    std::size_t readAt(void* buffer, std::size_t size, std::int64_t offset) const;
    std::size_t read(void* buffer, std::size_t size);
    void writeAll(const void* data, std::size_t size);
    void writeAllAt(const void* data, std::size_t size, std::int64_t offset);
    void seek(std::int64_t offset);
    void truncate(std::int64_t size);
    // Copies up to `size` bytes from `source` at `offset` (advanced) in the kernel.
    // Returns the bytes copied; 0 at the end of the source or when the file systems cannot
    // copy this way (the caller then copies through a buffer).
    std::size_t copyFrom(const File& source, std::int64_t& offset, std::size_t size);
    // Closes and reports a failure the system only tells at close (e.g. on NFS).
    void close();

    // The test seam: every write after `bytes` more bytes fails with ENOSPC.
    static void failWritesAfter(std::int64_t bytes);
    static void clearWriteFault();

private:
    File(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    static File open(const std::string& path, int flags, const char* verb);

    int m_fd = -1;
    std::string m_path;
};

}  // namespace hxf
