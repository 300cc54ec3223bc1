// A file that takes its path's place only when commit() says it is complete. Until then an
// existing file keeps its old content, and an AtomicFile destroyed without commit() leaves
// nothing behind.
//
// The new content goes to an unnamed file in the target's folder, which vanishes by itself
// if the process dies; commit() links it straight to the path when nothing is there, and
// otherwise to a hidden name (".NAME.XXXXXX") that is renamed over the path. Where the file
// system has no unnamed files, the hidden named file is made at once. A symbolic link as the
// path is followed: the file it points to is replaced, the link stays. The new file keeps
// the permissions of the one it replaces, and its owner and group where the process may
// give them (as root), or gets those a newly created file would have.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "File.h"
#include "FileStatus.h"

namespace sys {

class AtomicFile {
public:
    // What becomes of a path that names something other than a regular file.
    enum class NotRegular {
        Refuse,         // NotRegularTarget is thrown; nothing is opened
        WriteDirectly,  // a device or a pipe is written as it is (a folder: EISDIR)
    };
    struct Options {
        NotRegular notRegular = NotRegular::Refuse;
        // Holds the target's folder (and an existing target) locked while the file is
        // written, so that a second job writing there fails at once with FolderInUse or
        // InUse. The lock needs no file of its own.
        bool lockFolder = false;
        // What the errors call the new file: "cannot create a new NOUN beside PATH".
        std::string noun = "file";
        // A file system that will not give the new file the old one's permissions (FAT) is
        // an error; otherwise the file is written with the permissions it got.
        bool permissionsRequired = true;
    };

    // Another job holds the target; what() is the target.
    class InUse : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // Another job writes a file in the same folder; what() is the folder.
    class FolderInUse : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // The target is there but is no regular file; what() is the target.
    class NotRegularTarget : public std::runtime_error {
    public:
        NotRegularTarget(FileKind kind, const std::string& target)
            : std::runtime_error(target), m_kind(kind) {}
        FileKind kind() const { return m_kind; }

    private:
        FileKind m_kind;
    };

    // Opens the new file at once, so that a path that cannot be written fails before any
    // work is done. Throws InUse, FolderInUse, NotRegularTarget or Error; errors name the
    // target (the path with its links followed).
    AtomicFile(const std::string& path, const Options& options);
    // A file that was not committed is discarded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The new file, for writing (and reading back) its content.
    File& file() { return m_file; }
    // Where the file goes: the path with its symbolic links followed.
    const std::string& target() const { return m_target; }
    // Whether a file was at the target when the AtomicFile was made.
    bool targetExisted() const { return m_existing.isOpen(); }
    // Whether the path (a device or a pipe) is written directly, with nothing to remove.
    bool writesDirectly() const { return m_direct; }
    // The hidden named file being written; empty for an unnamed file or a direct write.
    const std::string& temporaryPath() const { return m_temporaryPath; }

    // Puts the file in the target's place, with the stop signals blocked so that a stop
    // cannot fall between the steps.
    void commit();
    // Throws the new file away now; the target stays as it was.
    void discard();

    // The test seam: new files are made as hidden named files, as on a file system without
    // unnamed files.
    static void useNamedFilesOnly(bool namedOnly);

private:
    // The target with its links followed (each system's own rule).
    static std::string followLinks(const std::string& path);
    void lockFolder();
    void examineTarget(NotRegular notRegular);
    // What is at the target itself; nothing when nothing is there. Throws Error when it
    // cannot be examined.
    std::optional<FileKind> kindAtTarget() const;
    // Opens the regular file at the target, to keep its permissions while the new one is
    // written; NotRegularTarget when it was swapped since it was examined.
    void openExisting();
    // Opens the device or pipe of that kind at the target to be written as it is.
    void openDirect(FileKind kind);
    void openNew();
    void giveName();

    std::string m_target;
    Options m_options;
    File m_folderLock;
    File m_existing;  // the file replaced, open to keep its permissions (and its lock)
    File m_file;
    std::string m_temporaryPath;
    bool m_unnamed = false;
    bool m_direct = false;
    bool m_committed = false;
};

}  // namespace sys
