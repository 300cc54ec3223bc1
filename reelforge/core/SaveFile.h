// A file that appears under its path only when commit() says it is complete
// (sys::AtomicFile): until then an existing file keeps its old content, and a SaveFile
// destroyed without commit() leaves nothing behind. A path that names a device or a pipe
// (/dev/null, a FIFO) has nothing to replace: it is written directly.
//
// Here: reelforge's policy on top. A requested stop ends a write (Stopped), and errors are
// EInOutErrors that name the path as given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ani1/Ani1Writer.h"
#include "sys/AtomicFile.h"

namespace reelforge {

// The ANI1 writer writes reelforge's animations into one.
class SaveFile : public ani1::ByteSink {
public:
    // Creates the new file at once, so that a path that cannot be written fails before any
    // work is done.
    explicit SaveFile(std::string path);
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    const std::string& path() const { return m_path; }
    // The hidden named file being written; empty for an unnamed file or a direct write.
    const std::string& temporaryPath() const { return m_file.temporaryPath(); }
    // Whether the path (a device or a pipe) is written directly, with nothing to remove.
    bool writesDirectly() const { return m_file.writesDirectly(); }

    // Throws Stopped (Interruption.h) when a stop was requested, before or during the write.
    void write(const void* data, std::size_t size);
    void write(std::span<const std::uint8_t> bytes) override { write(bytes.data(), bytes.size()); }
    // Closes the file and puts it in place under the path.
    void commit();

    // Test seams: every write after `bytes` more bytes fails with ENOSPC; and new files are
    // made as hidden named files, as on a file system without unnamed files.
    static void failWritesAfter(long long bytes) { sys::File::failWritesAfter(bytes); }
    static void clearWriteFault() { sys::File::clearWriteFault(); }
    static void useNamedFilesOnly(bool namedOnly) { sys::AtomicFile::useNamedFilesOnly(namedOnly); }

private:
    std::string m_path;
    sys::AtomicFile m_file;
};

}  // namespace reelforge
