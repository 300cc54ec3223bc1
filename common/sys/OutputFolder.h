// A folder that a job writes files into, reached without following any symbolic link below
// it: the folder itself is opened once, and every folder and file below it is made relative
// to it, one level at a time, never through a link. Links may come with the files that people
// share next to their images and animations, or from another user of a shared folder;
// following one would let a job write anywhere its user may write.
//
// The common case costs the least: a new file is one open that creates it, a new folder one
// make and one open; only when something is already there is it looked at.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "File.h"
#include "FileStatus.h"
#include "Handle.h"

namespace sys {

// A symbolic link where a folder was to be entered.
class LinkInWay : public std::runtime_error {
public:
    LinkInWay(std::string link, std::string target);
    // The link's path: the output folder's own, or relative to the output folder.
    const std::string& link() const { return m_link; }
    // What the link points to, as stored in it.
    const std::string& target() const { return m_target; }

private:
    std::string m_link;
    std::string m_target;
};

// A folder kept for the job's own use where an entry's way was to enter it.
class ReservedFolder : public std::runtime_error {
public:
    explicit ReservedFolder(std::string name);
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

class OutputFolder {
public:
    // How the output folder itself is reached and made.
    struct Opening {
        // A link at the folder's own path is followed: a folder the user named is the user's
        // own choice. Otherwise it is LinkInWay. (The folders above it are always followed.)
        bool followLink = false;
        // A failure to make the folder (other than that something is there) is the error;
        // otherwise it is left to the open, which says why the folder cannot be used.
        bool makeFailureWins = false;
    };

    OutputFolder() = default;
    ~OutputFolder();
    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&& other) noexcept;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Makes `path` (one level) when it is missing and opens it. Throws LinkInWay, or Error
    // when it is no folder or cannot be made or opened.
    static OutputFolder open(const std::string& path, Opening opening);
    static OutputFolder open(const std::string& path) { return open(path, Opening()); }
    // The same, for a folder that must exist already (nothing is made).
    static OutputFolder openExisting(const std::string& path, bool followLink = false);
    // Makes `path` (one level) if it is missing; a failure is left to the first open.
    static void make(const std::string& path);

    const std::string& path() const { return m_path; }

    // The folder directly in this one that `create` and `moveFile` never enter on an entry's
    // way: ReservedFolder when the first folder of a way is `name`, ignoring ASCII case, or
    // is a folder the system names so (on Windows, reached by its short name).
    void reserveTopFolder(std::string name) { m_reservedTop = std::move(name); }

    // Told what `create` finds at the file's place (a file, link, FIFO, device or socket,
    // never a folder) before it is removed; returns true when it moved it away itself
    // (moveFile), so that nothing is removed. It may throw to leave the place as it is.
    using OnExisting = std::function<bool(const FileStatus& found)>;

    // Creates the file named by `parts` (folder names, then the file name; "." and ".."
    // resolved by name, never above this folder) anew, making the folders on its way; a
    // file, link, FIFO, device or socket of that name is removed first, never written through
    // or opened. Throws LinkInWay when a folder on the way is a link, Error when a folder
    // cannot be made or entered or the file cannot be created (EISDIR: a folder has its
    // name). Errors name the path as the output folder's path and the parts.
    File create(const std::vector<std::string>& parts, const OnExisting& onExisting = {});
    // Closes the file made by the last `create`; if the close fails, the file is removed.
    void commit(File& file);
    // Drops the file made by the last `create`: nothing of it stays.
    void discard(File& file);

    // The link that `create(parts)` would meet on its way, if one is there now; makes
    // nothing. Folders that do not exist yet hold no link. Throws Error when a folder
    // on the way cannot be looked into.
    std::optional<LinkInWay> linkOnWay(const std::vector<std::string>& parts);

    // The folder names and then the file name that `parts` lead to, resolved by name as
    // `create` resolves them: "" and "." stay, ".." goes back one folder, never above this one.
    static std::vector<std::string> resolve(const std::vector<std::string>& parts);

    enum class Making { IfMissing, MustBeNew };
    // The folder `name` directly in this one, made when it is missing (MustBeNew: Error
    // EEXIST when it is there already) and never reached through a link: LinkInWay for a
    // link, Error for anything else that is no folder or cannot be made (mkdir's reason).
    // `made` (when given) tells whether this call made it.
    OutputFolder openFolder(const std::string& name, Making making, bool* made = nullptr);
    // Moves the file at `parts` in `from` to the same place in `to`, which lies on the same
    // file system, making the folders there; no byte is copied. Throws LinkInWay or Error.
    static void moveFile(OutputFolder& from, OutputFolder& to,
                         const std::vector<std::string>& parts);
    // Opens the file at `parts` for reading, never through a link.
    File openRead(const std::vector<std::string>& parts);
    void removeFile(const std::vector<std::string>& parts);
    // Removes every folder below this one that holds nothing, or only such folders; a
    // folder that cannot be read or removed stays.
    void removeEmptyFolders();
    // Removes the folder `name` directly in this one if it holds nothing; false otherwise.
    bool removeFolderIfEmpty(const std::string& name);

    // Calls `onFile` with the path (relative, '/' between names) of everything below this
    // folder that is no folder: files, links, FIFOs, devices, sockets. Names that begin with
    // '.' are passed over with all they hold, as repack passes them over; no link is
    // followed; one listing per level is held. A folder that cannot be read goes to
    // `onUnreadable` and the walk goes on.
    void forEachFile(const std::function<void(const std::string& relativePath)>& onFile,
                     const std::function<void(const Error& error)>& onUnreadable) const;

private:
    OutputFolder(Handle handle, std::string path);
    // Whether a part holds a separator of this system ('/', and '\\' on Windows too), which
    // no file or folder name can hold: taken as a path, it could pass a link.
    static bool holdsSeparator(const std::string& part);
    // Throws Error EINVAL for the first part that holds one.
    void refuseSeparators(const std::vector<std::string>& parts) const;
    // The folders that `parts` lead through, resolved, without the file's name.
    static std::vector<std::string> foldersOf(const std::vector<std::string>& parts);
    // The folder `folders` below this one, keeping the previous chain of open folders as far
    // as it is shared (so memory stays bounded by one name).
    Handle enter(const std::vector<std::string>& folders, bool make = true);
    void closeChainFrom(std::size_t level);
    void release();
    // The first `count` folders joined by this system's separator.
    std::string relative(const std::vector<std::string>& folders, std::size_t count) const;
    // The path of `name` in the folder `folders` below this one, as errors name it.
    std::string pathOf(const std::vector<std::string>& folders, const std::string& name) const;

    // Each system's own steps.
    static void closeFolder(Handle handle);
    // Opens (first making it, if `make`) folders[level] in `parent`, which holds the folders
    // before it, never through a link. Throws ReservedFolder, LinkInWay or Error.
    Handle enterOne(Handle parent, const std::vector<std::string>& folders, std::size_t level,
                    bool make);
    // Creates `name` in the held `folder` (the folder `folders`; `path` as errors name it)
    // as create() says, and makes it the pending file.
    File createIn(Handle folder, const std::vector<std::string>& folders, const std::string& name,
                  const std::string& path, const OnExisting& onExisting);
    // Removes the pending file; after its close, puts it in its place (the file is `shown`).
    void removePending();
    void placePending(const std::string& shown);
    // Whether `name` is the reserved folder's, ignoring ASCII case.
    bool isReservedTop(std::string_view name) const;

    Handle m_handle = kNoHandle;
    std::string m_path;
    std::vector<std::pair<std::string, Handle>> m_chain;  // open folders below, in order
    // The file of the last `create`: its folder (one of the chain) and its name.
    Handle m_pendingFolder = kNoHandle;
    std::string m_pendingName;
    // Where the file of the last `create` goes at commit, when it is written under a hidden
    // name first (a link that shows as none is at its place: it is replaced, never followed).
    std::string m_pendingPlace;
    std::string m_reservedTop;
};

}  // namespace sys
