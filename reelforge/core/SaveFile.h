// A file written under a temporary name beside its path and renamed over that path only by
// commit(). Until then an existing file keeps its old content, and a SaveFile destroyed
// without commit() removes what it wrote, so a failed run leaves no partial file behind.
// A path that names a device or a pipe (/dev/null, a FIFO) has nothing to replace: it is
// written directly.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace reelforge {

class SaveFile {
public:
    // Creates the temporary file at once, so that a path that cannot be written fails before
    // any work is done. Errors name `path` as given.
    explicit SaveFile(std::string path);
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    const std::string& path() const { return m_path; }
    // Empty when the path is written directly.
    const std::string& temporaryPath() const { return m_temporaryPath; }

    void write(const void* data, std::size_t size);
    // Closes the file and renames the temporary file over the path.
    void commit();

    // Makes SIGHUP, SIGINT and SIGTERM remove the temporary file of the SaveFile in progress
    // before they end the process. For programs; call once at start-up.
    static void removeTemporaryOnSignals();

    // The test seam: every write after `bytes` more bytes fails with ENOSPC.
    static void failWritesAfter(long long bytes);
    static void clearWriteFault();

private:
    void openDirect();
    void createTemporary(mode_t permissions);

    std::string m_path;
    // The file that is replaced: the path with its symbolic links followed, so that a link
    // keeps pointing where it did and the file it points to gets the new content.
    std::string m_target;
    std::string m_temporaryPath;
    int m_fd = -1;
    bool m_committed = false;
};

}  // namespace reelforge
