// An open file with errors that carry the verb, the path and the system's reason. Writes pass
// through one seam that tests can make fail after N bytes, reads through one that can make
// the N-th read of a file fail. A call that waits and is cut short
// by a stop signal is made again, unless a stop was asked for: then it fails with EINTR and
// the job's own check of the stop takes over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "Error.h"
#include "FileStatus.h"
#include "Handle.h"

namespace sys {

// How a file that is read is opened.
enum class Input {
    // Whatever the path names, without waiting: a FIFO with no writer reads as empty.
    AsFound,
    // Only a regular file (an image, an animation, a picture to decode); anything else is
    // refused with NotRegularFile and never waited for.
    RegularOnly,
    // Any file that can be read, waiting for the writer of a pipe; a folder is refused.
    WaitForWriter,
};

// "cannot open PATH: a FIFO, not a regular file"; error() is EISDIR for a folder, EINVAL
// for the other kinds.
class NotRegularFile : public Error {
public:
    NotRegularFile(FileKind kind, const std::string& path);
    FileKind kind() const { return m_kind; }
    // What the path names instead, without the path: "a FIFO, not a regular file".
    std::string whatItIs() const;

private:
    FileKind m_kind;
};

// A plain file name that Windows turns into a device ("aux.ani", "nul", "com1.txt"): "cannot
// create PATH: names a device on Windows". A device named by its full form ("\\.\NUL") is
// not one.
class NamesDevice : public Error {
public:
    explicit NamesDevice(const std::string& path);
};

// Why a file operation failed, without the path: the system's wording, or what the path
// names instead of a regular file ("a FIFO, not a regular file"), or that it names a device.
std::string plainReasonOf(const Error& error);

class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    static File openRead(const std::string& path, Input input = Input::AsFound);

    bool isOpen() const { return m_handle != kNoHandle; }
    const std::string& path() const { return m_path; }

    FileKind kind() const;
    FileId id() const;
    // What statusOf says of the file open here.
    FileStatus status() const;
    std::int64_t size() const;

    // Takes an exclusive advisory lock without waiting; false when another job holds it.
    bool tryLockExclusive();
    // Tells the system that the file will be read front to back (a hint only).
    void adviseSequential() const;

    // Reads at most `size` bytes at `offset`; fewer only at the end of the file.
    std::size_t readAt(void* buffer, std::size_t size, std::int64_t offset) const;
    // Reads at most `size` bytes at the file's position; fewer only at its end.
    std::size_t read(void* buffer, std::size_t size);
    void writeAll(const void* data, std::size_t size);
    void writeAllAt(const void* data, std::size_t size, std::int64_t offset);
    void seek(std::int64_t offset);
    // Copies up to `size` bytes from `source` at `offset` (advanced) in the kernel.
    // Returns the bytes copied; 0 at the end of the source or when the file systems cannot
    // copy this way (the caller then copies through a buffer).
    std::size_t copyFrom(const File& source, std::int64_t& offset, std::size_t size);
    // Closes and reports a failure the system only tells at close (e.g. on NFS).
    void close();

    // The test seam: every write after `bytes` more bytes fails with ENOSPC.
    static void failWritesAfter(std::int64_t bytes);
    static void clearWriteFault();
    // The test seam: the `nth` read from now (1: the next) of the file opened at `path` fails
    // with the error number `error`, once. Each read and readAt counts one, and so does a
    // copy from the file in the kernel.
    static void failReadOf(const std::string& path, int nth, int error);
    static void clearReadFault();

private:
    friend class AtomicFile;
    friend class OutputFolder;
    File(Handle handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}
    // Each system's own: the open of openRead, and a close whose failure no one hears of.
    static File openForReading(const std::string& path, Input input);
    static void closeQuietly(Handle handle);
    // One call of the system's, each system's own: at most `size` bytes at `offset`, or at
    // the file's position when there is none. The bytes moved, 0 at the end of the file (or
    // when a write took nothing); throws Error.
    std::size_t readOnce(char* at, std::size_t size, std::optional<std::int64_t> offset) const;
    std::size_t writeOnce(const char* at, std::size_t size,
                          std::optional<std::int64_t> offset) const;
    std::size_t transfer(char* buffer, std::size_t size, bool writing,
                         std::optional<std::int64_t> offset) const;
    // Throws the error the read seam holds for this file's read now begun.
    void checkReadFault() const;

    Handle m_handle = kNoHandle;
    std::string m_path;
};

}  // namespace sys
