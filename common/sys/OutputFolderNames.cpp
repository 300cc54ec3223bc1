// What the output folder decides without asking the system, the same on every system: how
// parts resolve to a place, and how a link in the way is told.
#include "OutputFolder.h"

namespace sys {

LinkInWay::LinkInWay(std::string link, std::string target)
    : std::runtime_error("a symbolic link is in the way: " + link + " -> " + target),
      m_link(std::move(link)),
      m_target(std::move(target)) {}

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

}  // namespace sys
