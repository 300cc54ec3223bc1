/*
 * Replays the names of an image in order against a record of the folders and files that earlier
 * names made. Each name is walked step by step from the top: folders are marked on the way, and
 * the last step becomes a file unless something of the other kind already has that path. Results
 * thus depend on the order of the calls.
 */
#include "UnpackedTree.h"

#include <string_view>

#include "hxf/names/EntryName.h"

namespace hxf {

namespace {

// The longest name of one folder or file that Linux file systems take.
constexpr std::size_t kLongestPart = 255;

std::string joined(const std::vector<std::string_view>& path) {
    std::string text;
    for (const std::string_view step : path) {
        text += text.empty() ? "" : "/";
        text += step;
    }
    return text;
}

}  // namespace

// FNV-1a over the path below out_hxf, with '/' between its folders.
std::uint64_t UnpackedTree::hashOf(const std::vector<std::string_view>& path) const {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::string_view step : path) {
        for (char c : step) {
            if (m_foldCase && c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        // Closing each step with '/' keeps different splits apart: "ab" then "c" does not feed the
        // same bytes as "a" then "bc".
        hash = (hash ^ '/') * 1099511628211ull;
    }
    return hash;
}

UnpackedTree::Result UnpackedTree::add(const std::vector<std::string>& parts) {
    std::vector<std::string_view> path;  // resolved, below out_hxf
    auto cannot = [](std::string reason) {
        return Result{Outcome::CannotCreate, std::move(reason)};
    };
    // All parts are tested before the walk starts, so a name rejected here leaves no folders
    // marked. One rejected during the walk keeps those it had already passed.
    for (const std::string& part : parts) {
        if (part.find('/') != std::string::npos) {
            return cannot("a '/' in a name makes no folder, and no file name can hold one");
        }
    }
    // After the parts "a", "b", the path a is a folder and a/b a file. A later "a" cannot be
    // created, a second "a", "b" replaces, and "a", "b", "c" fails because a/b is no folder.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool filePart = i + 1 == parts.size();
        const std::vector<std::string_view> steps = slashSteps(parts[i]);
        for (std::size_t j = 0; j < steps.size(); ++j) {
            const std::string_view step = steps[j];
            const bool lastStep = j + 1 == steps.size();
            if (step.size() > kLongestPart) {
                return cannot("a name of " + std::to_string(step.size()) +
                              " bytes (the longest a file system takes is 255)");
            }
            if (filePart && lastStep) {
                if (step.empty() || step == "." || step == "..") {
                    return cannot("the name ends in a folder, not a file");
                }
                path.push_back(step);
                const std::uint64_t hash = hashOf(path);
                const auto kind = static_cast<Kind>(m_names.find(hash));
                if (kind == kFolder) {
                    return cannot(joined(path) + " is a folder made for an earlier entry");
                }
                if (kind == kFile) {
                    return {Outcome::Replaces, {}};
                }
                m_names.set(hash, kFile);
                return {};
            }
            if (step.empty() || step == ".") {
                continue;
            }
            if (step == "..") {
                // At the top there is nothing to pop, so ".." stays there, as it does at the root
                // of a file system.
                if (!path.empty()) {
                    path.pop_back();
                }
                continue;
            }
            path.push_back(step);
            const std::uint64_t hash = hashOf(path);
            const auto kind = static_cast<Kind>(m_names.find(hash));
            if (kind == kFile) {
                return cannot(joined(path) + " is a file of an earlier entry, not a folder");
            }
            if (kind == kNone) {
                m_names.set(hash, kFolder);
            }
        }
        if (filePart) {
            break;
        }
    }
    // Reached when there are no parts at all, or when the last one yields no steps.
    return cannot("the name ends in a folder, not a file");
}

}  // namespace hxf
