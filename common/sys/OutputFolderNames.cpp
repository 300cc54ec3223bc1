// What the output folder does the same on every system: how parts resolve to a place, how a
// link in the way is told and looked for, and how the folder moves and goes (release() and
// enter() are each system's own).
#include "OutputFolder.h"

#include <cerrno>
#include <utility>

#include "PathSyntax.h"
#include "names/CaseFolding.h"

namespace sys {

LinkInWay::LinkInWay(std::string link, std::string target)
    : std::runtime_error("a symbolic link is in the way: " + link + " -> " + target),
      m_link(std::move(link)),
      m_target(std::move(target)) {}

ReservedFolder::ReservedFolder(std::string name)
    : std::runtime_error("a folder kept for the job's own use is in the way: " + name),
      m_name(std::move(name)) {}

bool OutputFolder::isReservedTop(std::string_view name) const {
    return !m_reservedTop.empty() && names::caseFolded(name) == names::caseFolded(m_reservedTop);
}

OutputFolder::~OutputFolder() {
    release();
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept {
    *this = std::move(other);
}

OutputFolder& OutputFolder::operator=(OutputFolder&& other) noexcept {
    if (this != &other) {
        release();
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_path = std::move(other.m_path);
        m_chain = std::move(other.m_chain);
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
    if (!parts.empty()) {
        resolved.push_back(parts.back());
    }
    return resolved;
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
