// What the output folder does the same on every system: how parts resolve to a place and
// are named, how the chain of open folders is kept, how a file is created, committed and
// discarded, how a link in the way is told and looked for, and how the folder moves and goes.
// What reaches the disk is each system's own.
#include "OutputFolder.h"

#include <cerrno>
#include <utility>

#include "PathSyntax.h"
#include "names/CaseFolding.h"

namespace sys {

// The message is put together before the members take the strings, because the base class is
// initialized first.
LinkInWay::LinkInWay(std::string link, std::string target)
    : std::runtime_error("a symbolic link is in the way: " + link + " -> " + target),
      m_link(std::move(link)),
      m_target(std::move(target)) {}

ReservedFolder::ReservedFolder(std::string name)
    : std::runtime_error("a folder kept for the job's own use is in the way: " + name),
      m_name(std::move(name)) {}

bool OutputFolder::isReservedTop(std::string_view name) const {
    // An empty reserved name means that nothing is reserved. Both sides are folded, so the caller
    // may give the name in either case.
    return !m_reservedTop.empty() && names::caseFolded(name) == names::caseFolded(m_reservedTop);
}

OutputFolder::OutputFolder(Handle handle, std::string path)
    : m_handle(handle), m_path(std::move(path)) {}

OutputFolder::~OutputFolder() {
    release();
}

void OutputFolder::release() {
    // Chain handles go before the folder's own. Setting kNoHandle afterwards makes a second
    // release do nothing.
    closeChainFrom(0);
    if (m_handle != kNoHandle) {
        closeFolder(m_handle);
        m_handle = kNoHandle;
    }
}

void OutputFolder::closeChainFrom(std::size_t level) {
    while (m_chain.size() > level) {
        closeFolder(m_chain.back().second);
        m_chain.pop_back();
    }
}

// The members start from their defaults, so the release inside the assignment finds nothing to
// close.
OutputFolder::OutputFolder(OutputFolder&& other) noexcept {
    *this = std::move(other);
}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
    if (this != &other) {
        release();
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_path = std::move(other.m_path);
        m_chain = std::move(other.m_chain);
        // The source must not keep handles that are now owned here, or its destructor would close
        // them a second time.
        other.m_chain.clear();
        m_pendingFolder = std::exchange(other.m_pendingFolder, kNoHandle);
        m_pendingName = std::move(other.m_pendingName);
        m_pendingPlace = std::move(other.m_pendingPlace);
        m_reservedTop = std::move(other.m_reservedTop);
    }
    return *this;
}

// No link is ever followed, so ".." is the folder entered before (a last part ".." too:
// create then refuses it as a folder).
std::vector<std::string> OutputFolder::resolve(const std::vector<std::string>& parts) {
    std::vector<std::string> resolved;
    // {"a", "..", "b", "f"} gives {"b", "f"}. The last part is never pushed in the loop, though a
    // last ".." still pops: {"a", "b", ".."} becomes {"a"} here and {"a", ".."} once the last part
    // is added.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part == "..") {
            if (!resolved.empty()) {
                resolved.pop_back();
            }
        } else if (!part.empty() && part != "." && i + 1 < parts.size()) {
            resolved.push_back(part);
        }
    }
    // Added unchanged, even when it is "" or ".", so the result always ends in the file's name and
    // foldersOf can cut exactly one entry.
    if (!parts.empty()) {
        resolved.push_back(parts.back());
    }
    return resolved;
}

std::string OutputFolder::relative(const std::vector<std::string>& folders,
                                   std::size_t count) const {
    std::string joined;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            joined += pathSeparator();
        }
        joined += folders[i];
    }
    return joined;
}

std::string OutputFolder::pathOf(const std::vector<std::string>& folders,
                                 const std::string& name) const {
    // For the path out, the folders {"a", "b"} and the name f this gives out/a/b/f with '/' as the
    // separator.
    std::string path = m_path;
    for (const std::string& folder : folders) {
        path += pathSeparator() + folder;
    }
    return path + pathSeparator() + name;
}

Handle OutputFolder::enter(const std::vector<std::string>& folders, bool make) {
    // Counts the leading folders that are already open under the same names: going from a/b/c to
    // a/d keeps a, closes c and b, and asks enterOne only for d.
    std::size_t shared = 0;
    while (shared < m_chain.size() && shared < folders.size() &&
           m_chain[shared].first == folders[shared]) {
        ++shared;
    }
    closeChainFrom(shared);
    Handle parent = shared == 0 ? m_handle : m_chain[shared - 1].second;
    for (std::size_t i = shared; i < folders.size(); ++i) {
        // Only the first level can be the reserved folder; a folder of that name deeper down is an
        // ordinary one. The check comes before enterOne, so a refused way makes nothing. Levels
        // shared with the chain are not checked again, so the name has to be reserved before the
        // first walk.
        if (i == 0 && isReservedTop(folders[0])) {
            throw ReservedFolder(folders[0]);
        }
        const Handle held = enterOne(parent, folders, i, make);
        // The chain owns each handle from here on, so a throw at a deeper level leaves the ones
        // already opened to be reused or closed later.
        m_chain.emplace_back(folders[i], held);
        parent = held;
    }
    return parent;
}

File OutputFolder::create(const std::vector<std::string>& parts, const OnExisting& onExisting) {
    // Comes before enter, so parts that hold a separator are refused before any folder is made or
    // opened.
    refuseSeparators(parts);
    const std::vector<std::string> folders = foldersOf(parts);
    const std::string name = parts.empty() ? std::string() : parts.back();
    const Handle folder = enter(folders);
    const std::string path = pathOf(folders, name);
    // The folders on the way exist by now: {"a", ""} makes a and then fails with EISDIR.
    if (name.empty() || name == "." || name == "..") {
        throw Error(EISDIR, "create", path);
    }
    return createIn(folder, folders, name, path, onExisting);
}

void OutputFolder::commit(File& file) {
    // Copied while the file is still open, since placePending needs the name after the close.
    const std::string shown = file.path();
    try {
        file.close();
    } catch (const Error&) {
        removePending();
        throw;
    }
    // Reached only after a successful close, so a file whose last writes failed is removed and
    // never put in its place.
    placePending(shown);
}

void OutputFolder::discard(File& file) {
    file = File();
    removePending();
    // Forgets the place as well, so it cannot carry over to a later file.
    m_pendingPlace.clear();
}

bool OutputFolder::holdsSeparator(const std::string& part) {
    return part.find('/') != std::string::npos || part.find(pathSeparator()) != std::string::npos;
}

void OutputFolder::refuseSeparators(const std::vector<std::string>& parts) const {
    for (const std::string& part : parts) {
        if (holdsSeparator(part)) {
            throw Error(EINVAL, "create", m_path + pathSeparator() + part);
        }
    }
}

std::vector<std::string> OutputFolder::foldersOf(const std::vector<std::string>& parts) {
    std::vector<std::string> folders = resolve(parts);
    // resolve gives nothing only for empty parts; pop_back on an empty vector would be undefined.
    if (!folders.empty()) {
        folders.pop_back();
    }
    return folders;
}

std::optional<LinkInWay> OutputFolder::linkOnWay(const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
        if (part.find_first_of("/\\") != std::string::npos) {
            return std::nullopt;  // create refuses it before it looks at the disk
        }
    }
    try {
        // With make false a missing folder ends the walk with ENOENT, which below counts as no
        // link. The folders entered up to there stay open in the chain for a following create.
        enter(foldersOf(parts), false);
    } catch (const LinkInWay& link) {
        return link;
    } catch (const Error& error) {
        // Missing, or no folder: unpacking would make it, or fail to create the file.
        if (error.error() != ENOENT && error.error() != ENOTDIR) {
            throw;
        }
    }
    return std::nullopt;
}

}  // namespace sys
