#include "UnpackedTree.h"

#include <string_view>

#include "hxf/format/EntryReader.h"
#include "hxf/format/StoredName.h"
#include "hxf/names/EntryName.h"
#include "hxf/names/NameHashes.h"
#include "names/CaseFolding.h"

namespace hxf {

namespace {

// The longest name of one folder or file: 255 bytes on Linux file systems, 255 UTF-16
// units on Windows.
constexpr std::size_t kLongestPart = 255;

// A payload: the entry's offset, then the number of the step (the folder or file it entered
// or made, counted from 0) that the word stands for.
constexpr unsigned kPushBits = 8;  // a name of 400 bytes has at most 201 steps
// Entries past 4 GiB (twice what the format holds) are not followed: so the word keeps 24
// bits of the hash, and two paths of one word are rare up to the limit.
constexpr unsigned kOffsetBits = 32;
constexpr std::uint64_t kPushMask = (1u << kPushBits) - 1;

std::size_t utf16Units(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;  // a four-byte sequence needs a surrogate pair
        }
    }
    return units;
}

// Walks a name as unpacking does: `enter(step, isFile)` for each folder it enters or makes
// and for the file, in order (false stops the walk), `back()` for each "..". Returns why the
// file cannot be created when the name alone says so, and nothing when the walk ends.
template <typename Enter, typename Back>
std::optional<std::string> walkName(const std::vector<std::string>& parts, bool windowsNames,
                                    Enter&& enter, Back&& back) {
    for (const std::string& part : parts) {
        if (part.find('/') != std::string::npos) {
            return "a '/' in a name makes no folder, and no file name can hold one";
        }
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool filePart = i + 1 == parts.size();
        const std::vector<std::string_view> steps = slashSteps(parts[i]);
        for (std::size_t j = 0; j < steps.size(); ++j) {
            const std::string_view step = steps[j];
            const bool fileStep = filePart && j + 1 == steps.size();
            if (windowsNames && utf16Units(step) > kLongestPart) {
                return "a name of " + std::to_string(utf16Units(step)) +
                       " UTF-16 units (the longest Windows takes is 255)";
            }
            if (!windowsNames && step.size() > kLongestPart) {
                return "a name of " + std::to_string(step.size()) +
                       " bytes (the longest a file system takes is 255)";
            }
            if (fileStep) {
                if (step.empty() || step == "." || step == "..") {
                    return "the name ends in a folder, not a file";
                }
                enter(step, true);
                return std::nullopt;
            }
            if (step.empty() || step == ".") {
                continue;
            }
            if (step == "..") {
                back();
                continue;
            }
            if (!enter(step, false)) {
                return std::nullopt;
            }
        }
    }
    return "the name ends in a folder, not a file";
}

template <typename Path>
std::string joined(const Path& path) {
    std::string text;
    for (const auto& step : path) {
        text += text.empty() ? "" : "/";
        text += step.shown;
    }
    return text;
}

}  // namespace

UnpackedTree::UnpackedTree(const sys::File& image, bool windowsNames)
    : m_image(image), m_windowsNames(windowsNames), m_names(kOffsetBits + kPushBits, kLimit) {}

std::string UnpackedTree::keyOf(std::string_view step) const {
    return m_windowsNames ? names::caseFolded(step) : std::string(step);
}

UnpackedTree::Found UnpackedTree::kindAt(const std::vector<Step>& path) const {
    Found found;
    m_names.find(path.back().hash, [&](std::uint64_t payload) {
        const auto offset = static_cast<std::int64_t>(payload >> kPushBits);
        const unsigned wanted = payload & kPushMask;
        // The earlier entry's walk, up to the step that the word stands for.
        const std::vector<std::string> earlier =
            entryNameParts(storedNameAt(m_image, offset)).parts;
        std::vector<std::string_view> steps;
        unsigned push = 0;
        bool same = false;
        bool file = false;
        walkName(
            earlier, m_windowsNames,
            [&](std::string_view step, bool isFile) {
                steps.push_back(step);
                if (push++ < wanted) {
                    return true;
                }
                same = steps.size() == path.size();
                for (std::size_t i = 0; same && i < steps.size(); ++i) {
                    same = keyOf(steps[i]) == path[i].name;
                }
                file = isFile;
                return false;
            },
            [&] {
                if (!steps.empty()) {
                    steps.pop_back();
                }
            });
        if (same) {
            found = {file ? Kind::File : Kind::Folder, offset};
        }
        return same;
    });
    return found;
}

bool UnpackedTree::record(const std::vector<Step>& path, std::int64_t offset, unsigned push) {
    if (offset >= std::int64_t{1} << kOffsetBits) {
        m_pastOffsets = true;
        return false;
    }
    if (!m_names.add(path.back().hash, static_cast<std::uint64_t>(offset) << kPushBits | push)) {
        m_limitReached = true;
        return false;
    }
    return true;
}

UnpackedTree::Result UnpackedTree::add(const std::vector<std::string>& parts, std::int64_t offset) {
    if (m_limitReached || m_pastOffsets) {
        return {Outcome::NotFollowed, {}};
    }
    std::vector<Step> path;  // resolved, below out_hxf
    std::optional<Result> result;
    unsigned push = 0;
    bool onLastPath = true;  // every folder so far is one of the last entry's
    const auto enter = [&](std::string_view name, bool isFile) {
        Step step{keyOf(name), name, 0};
        // The path's hash from its folder's hash and its own name, so that each step costs
        // the length of its name only.
        std::string chained;
        if (!path.empty()) {
            chained.assign(reinterpret_cast<const char*>(&path.back().hash), sizeof(std::uint64_t));
        }
        chained += '/';
        chained += step.name;
        step.hash = NameHashes::hashOf(chained);
        path.push_back(std::move(step));
        const unsigned thisPush = push++;
        onLastPath = onLastPath && !isFile && path.size() <= m_lastFolders.size() &&
                     m_lastFolders[path.size() - 1] == path.back().name;
        if (onLastPath) {
            return true;
        }
        const Found found = kindAt(path);
        const Kind kind = found.kind;
        if (isFile) {
            if (kind == Kind::Folder) {
                result =
                    Result{Outcome::CannotCreate,
                           joined(path) + " is a folder made for an earlier entry", found.offset};
            } else if (kind == Kind::File) {
                result = Result{Outcome::Replaces, {}, found.offset};
            } else if (!record(path, offset, thisPush)) {
                result = Result{Outcome::NotFollowed, {}};
            }
            return false;
        }
        if (kind == Kind::File) {
            result =
                Result{Outcome::CannotCreate,
                       joined(path) + " is a file of an earlier entry, not a folder", found.offset};
            return false;
        }
        if (kind == Kind::None && !record(path, offset, thisPush)) {
            result = Result{Outcome::NotFollowed, {}};
            return false;
        }
        return true;
    };
    const auto back = [&] {
        onLastPath = false;
        if (!path.empty()) {
            path.pop_back();
        }
    };
    const std::optional<std::string> cannot = walkName(parts, m_windowsNames, enter, back);
    if (!result && cannot) {
        result = Result{Outcome::CannotCreate, *cannot};
    }
    m_lastFolders.clear();
    if (result && result->outcome != Outcome::Replaces) {
        return *result;
    }
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        m_lastFolders.push_back(path[i].name);
    }
    return result ? *result : Result{};
}

}  // namespace hxf
