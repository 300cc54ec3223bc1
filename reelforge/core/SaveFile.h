// A file that appears under its path only when commit() says it is complete. Until then an
// existing file keeps its old content, and a SaveFile destroyed without commit() leaves
// nothing behind.
//
// The new content is written to an unnamed file in the path's folder (O_TMPFILE), which
// vanishes by itself if the process dies. commit() links it straight to the path when no file
// is there; otherwise it links it to a hidden name (".NAME.XXXXXX") and renames that over the
// path. Where the file system has no unnamed files, the hidden named file is made at once and
// removed by the destructor.
// A path that names a device or a pipe (/dev/null, a FIFO) has nothing to replace: it is
// written directly.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace reelforge {

class SaveFile {
public:
    // Creates the new file at once, so that a path that cannot be written fails before any
    // work is done. Errors name `path` as given.
    explicit SaveFile(std::string path);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    const std::string& path() const { return m_path; }
    // The hidden named file being written; empty for an unnamed file or a direct write.
    const std::string& temporaryPath() const { return m_temporaryPath; }
    // Whether the path (a device or a pipe) is written directly, with nothing to remove.
    bool writesDirectly() const { return m_direct; }

    // Throws Stopped (Interruption.h) when a stop was requested, before or during the write.
    void write(const void* data, std::size_t size);
    // Closes the file and puts it in place under the path.
    void commit();

    // Test seams: every write after `bytes` more bytes fails with ENOSPC; and new files are
    // made as hidden named files, as on a file system without unnamed files.
    static void failWritesAfter(long long bytes);
    static void clearWriteFault();
    static void useNamedFilesOnly(bool namedOnly);

private:
    void openDirect();
    void createNew(mode_t permissions);
    void createNamed(mode_t permissions);
    void giveName();

    std::string m_path;
    // The file that is replaced: the path with its symbolic links followed, so that a link
    // keeps pointing where it did and the file it points to gets the new content.
    std::string m_target;
    std::string m_temporaryPath;
    int m_fd = -1;
    bool m_direct = false;
    bool m_unnamed = false;
    bool m_committed = false;
};

}  // namespace reelforge
