#include "UnpackedTree.h"

#include <string_view>

namespace hxf {

namespace {

// The longest name of one folder or file that Linux file systems take.
constexpr std::size_t kLongestPart = 255;
constexpr std::uint64_t kKindBits = 3;

std::vector<std::string_view> stepsOf(std::string_view part) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = part.find('/', start);
        steps.push_back(
            part.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) {
            return steps;
        }
        start = slash + 1;
    }
}

// FNV-1a over the path below out_hxf, with '/' between its folders.
std::uint64_t hashOf(const std::vector<std::string_view>& path) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::string_view step : path) {
        for (const char c : step) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        hash = (hash ^ '/') * 1099511628211ull;
    }
    return hash & ~kKindBits;
}

std::string joined(const std::vector<std::string_view>& path) {
    std::string text;
    for (const std::string_view step : path) {
        text += text.empty() ? "" : "/";
        text += step;
    }
    return text;
}

}  // namespace

UnpackedTree::Result UnpackedTree::add(const std::vector<std::string>& parts) {
    std::vector<std::string_view> path;  // resolved, below out_hxf
    auto cannot = [](std::string reason) {
        return Result{Outcome::CannotCreate, std::move(reason)};
    };
    for (const std::string& part : parts) {
        if (part.find('/') != std::string::npos) {
            return cannot("a '/' in a name makes no folder, and no file name can hold one");
        }
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool filePart = i + 1 == parts.size();
        const std::vector<std::string_view> steps = stepsOf(parts[i]);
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
                const Kind kind = find(hash);
                if (kind == kFolder) {
                    return cannot(joined(path) + " is a folder made for an earlier entry");
                }
                if (kind == kFile) {
                    return {Outcome::Replaces, {}};
                }
                insert(hash, kFile);
                return {};
            }
            if (step.empty() || step == ".") {
                continue;
            }
            if (step == "..") {
                if (!path.empty()) {
                    path.pop_back();
                }
                continue;
            }
            path.push_back(step);
            const std::uint64_t hash = hashOf(path);
            const Kind kind = find(hash);
            if (kind == kFile) {
                return cannot(joined(path) + " is a file of an earlier entry, not a folder");
            }
            if (kind == kNone) {
                insert(hash, kFolder);
            }
        }
        if (filePart) {
            break;
        }
    }
    return cannot("the name ends in a folder, not a file");
}

UnpackedTree::Kind UnpackedTree::find(std::uint64_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash >> 2 & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0) {
            return kNone;
        }
        if ((slot & ~kKindBits) == hash) {
            return static_cast<Kind>(slot & kKindBits);
        }
    }
}

void UnpackedTree::insert(std::uint64_t hash, Kind kind) {
    // Three quarters full at most: probes stay short, and the table stays small for verify.
    if (4 * (m_used + 1) > 3 * m_slots.size()) {
        std::vector<std::uint64_t> old(m_slots.size() * 2, 0);
        old.swap(m_slots);
        m_used = 0;
        for (const std::uint64_t slot : old) {
            if (slot != 0) {
                insert(slot & ~kKindBits, static_cast<Kind>(slot & kKindBits));
            }
        }
    }
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash >> 2 & mask;
    while (m_slots[i] != 0 && (m_slots[i] & ~kKindBits) != hash) {
        i = (i + 1) & mask;
    }
    m_used += m_slots[i] == 0 ? 1u : 0u;
    m_slots[i] = hash | kind;
}

}  // namespace hxf
