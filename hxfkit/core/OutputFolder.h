// The folder an unpack writes into, reached without following any symbolic link: the
// folder itself is opened once, and every folder and file below it is made relative to
// it, one level at a time, with O_NOFOLLOW. Links may come with the files that people
// share next to their images, or from another user of a shared folder; following one
// would let an image write anywhere its user may write.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "File.h"

namespace hxf {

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

class OutputFolder {
public:
    OutputFolder() = default;
    ~OutputFolder();
    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&& other) noexcept;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Makes `path` when it is missing and opens it. Throws LinkInWay when it is a link
    // (the folders above it are the user's own choice and are followed), FileError when
    // it is no folder or cannot be opened. With `followLink`, a link at `path` itself is
    // followed too: a folder the user named is the user's own choice.
    static OutputFolder open(const std::string& path, bool followLink = false);
    // The same, for a folder that must exist already (nothing is made).
    static OutputFolder openExisting(const std::string& path, bool followLink = false);
    // Makes `path` (one level) if it is missing; a failure is left to the first open.
    static void make(const std::string& path);

    const std::string& path() const { return m_path; }

    // Creates the file named by `parts` (folder names, then the file name; "." and ".."
    // resolved by name, never above this folder) anew, making the folders on its way; a
    // file or link of that name is removed first, never written through. Throws
    // LinkInWay when a folder on the way is a link, FileError when a folder cannot be
    // made or entered or the file cannot be created.
    File create(const std::vector<std::string>& parts);
    // Closes the file made by the last `create`; if the close fails, the file is removed.
    void commit(File& file);
    // Drops the file made by the last `create`: nothing of it stays.
    void discard(File& file);

    // The link that `create(parts)` would meet on its way, if one is there now; makes
    // nothing. Folders that do not exist yet hold no link. Throws FileError when a folder
    // on the way cannot be looked into.
    std::optional<LinkInWay> linkOnWay(const std::vector<std::string>& parts);

private:
    explicit OutputFolder(int fd, std::string path);
    // The descriptor of the folder `folders` below this one, keeping the previous chain
    // of open folders as far as it is shared (so memory stays bounded by one name).
    int enter(const std::vector<std::string>& folders, bool make = true);
    void closeChainFrom(std::size_t level);
    std::string relative(const std::vector<std::string>& folders, std::size_t count) const;

    int m_fd = -1;
    std::string m_path;
    std::vector<std::pair<std::string, int>> m_chain;  // open folders below m_fd, in order
    // The file of the last `create`: its folder (one of the chain) and its name.
    int m_pendingFolder = -1;
    std::string m_pendingName;
};

}  // namespace hxf
