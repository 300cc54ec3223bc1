// The tree of the workbench's model: the shown entries sorted by their path's key ('\0'
// between names, so that a folder's entries lie together), each folder a range of them.
#include <algorithm>
#include <optional>
#include <string>

#include "hxf/workbench/OpenImage.h"

namespace hxf::workbench {

namespace {

// One name cut out of a key or path. It is a view into that string, so it is valid only as long as
// the string is unchanged.
struct Component {
    std::string_view name;
    bool last = false;  // the file's own name
};

// The `depth`-th name of a key or path (counted from 0).
Component componentAt(std::string_view key, std::size_t depth) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < depth; ++i) {
        const std::size_t separator = key.find('\0', start);
        if (separator == std::string_view::npos) {
            // The key has fewer names than asked for. The empty name with last set makes it look
            // like a file rather than a folder to descend into.
            return {{}, true};
        }
        start = separator + 1;
    }
    // For the key "a", '\0', "b", '\0', "c", depth 1 gives "b" with last false and depth 2 gives
    // "c" with last true.
    const std::size_t end = key.find('\0', start);
    if (end == std::string_view::npos) {
        return {key.substr(start), true};
    }
    return {key.substr(start, end - start), false};
}

// A file name that names a folder, never a file.
bool isFolderName(std::string_view name) {
    return name.empty() || name == "." || name == "..";
}

std::size_t utf16Units(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) are skipped, so each character is counted once, at its
        // first byte.
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;  // a four-byte sequence needs a surrogate pair
        }
    }
    return units;
}

// The name that begins at `start` of a key.
Component componentFrom(std::string_view key, std::size_t start) {
    const std::size_t end = key.find('\0', start);
    if (end == std::string_view::npos) {
        // substr throws when its start lies beyond the end, so the start is capped; the result is
        // then an empty name.
        return {key.substr(std::min(start, key.size())), true};
    }
    return {key.substr(start, end - start), false};
}

// A folder and its first subfolder can begin at the same position, so the depth has to be part of
// the key. Begin 5 at depth 2 gives 5 * 65536 + 2 = 327682.
std::uint64_t folderKey(const TreeNode& folder) {
    return static_cast<std::uint64_t>(folder.begin) << 16 | folder.depth;
}

}  // namespace

// Called by finish, which holds the lock. The fates must be decided before replaced entries are
// removed, and positions can be given only after that.
void OpenImage::buildTree() {
    std::vector<std::uint32_t> sorted(m_records.size());
    for (std::uint32_t i = 0; i < sorted.size(); ++i) {
        sorted[i] = i;
    }
    std::sort(sorted.begin(), sorted.end(), [this](std::uint32_t a, std::uint32_t b) {
        const std::string_view keyA = keyOf(m_records[a]);
        const std::string_view keyB = keyOf(m_records[b]);
        // '\0' sorts below every other byte, so a file "a" is followed at once by what lies below
        // a folder "a", and "a-b" comes after both. Equal keys fall back to the entry index, which
        // keeps duplicates in the order of the image.
        return keyA != keyB ? keyA < keyB : a < b;
    });
    decideFates(sorted);
    std::erase_if(sorted, [this](std::uint32_t i) { return m_records[i].fate == Fate::Replaced; });
    sorted.shrink_to_fit();
    m_sorted = std::move(sorted);
    // Replaced entries are no longer in m_sorted and keep kNoEntry here, so pathTo gives an empty
    // path for them.
    m_position.assign(m_records.size(), kNoEntry);
    for (std::uint32_t position = 0; position < m_sorted.size(); ++position) {
        m_position[m_sorted[position]] = position;
    }
    // The cached child lists hold positions in the old m_sorted and would point at wrong entries.
    m_children.clear();
}

// Plays through what creating the files in image order would lead to, without touching a disk. It
// walks the sorted keys folder by folder with a stack of ranges, and at each level settles one
// group of equal names at a time. Only entries whose fate is still Written take part, so those
// judge has marked neither block nor replace others.
void OpenImage::decideFates(std::vector<std::uint32_t>& sorted) {
    struct Folder {
        std::size_t begin;
        std::size_t end;
        std::size_t depth;
    };
    const auto alive = [this](std::uint32_t i) { return m_records[i].fate == Fate::Written; };
    const auto cannot = [this](std::uint32_t i, std::uint32_t inWay, std::string reason) {
        m_records[i].fate = Fate::CannotCreate;
        // twin names the entry in the way, or kNoEntry when the name itself is the trouble.
        m_records[i].twin = inWay;
        m_reasons.emplace_back(i, std::move(reason));
    };
    // The longest name of one folder or file: 255 bytes on Linux file systems, 255 UTF-16
    // units on Windows.
    const auto tooLongFor = [this](std::string_view name) -> std::optional<std::string> {
        if (m_options.windowsNames && utf16Units(name) > 255) {
            return "a name of " + std::to_string(utf16Units(name)) +
                   " UTF-16 units (the longest Windows takes is 255)";
        }
        if (!m_options.windowsNames && name.size() > 255) {
            return "a name of " + std::to_string(name.size()) +
                   " bytes (the longest a file system takes is 255)";
        }
        return std::nullopt;
    };
    // Where the name at the depth being decided begins in each sorted entry's key, so that
    // each level costs the length of its names only.
    std::vector<std::uint16_t> starts(sorted.size(), 0);
    const auto componentOf = [&](std::size_t position) {
        return componentFrom(keyOf(m_records[sorted[position]]), starts[position]);
    };
    std::vector<Folder> folders{{0, sorted.size(), 0}};
    while (!folders.empty()) {
        const Folder folder = folders.back();
        folders.pop_back();
        std::size_t position = folder.begin;
        while (position < folder.end) {
            // One name in this folder: the files of that name first, then what lies below it.
            const std::string_view name = componentOf(position).name;
            std::size_t below = position;
            std::size_t end = position;
            std::uint32_t firstFile = kNoEntry;
            std::uint32_t firstBelow = kNoEntry;
            while (end < folder.end) {
                const Component component = componentOf(end);
                if (component.name != name) {
                    break;
                }
                const std::uint32_t entry = sorted[end];
                if (component.last) {
                    // A key that ends with this name sorts before those that go on below it, so
                    // the files of the name come first and below ends up just past the last of
                    // them.
                    below = end + 1;
                    if (alive(entry) && isFolderName(name)) {
                        cannot(entry, kNoEntry, "the name ends in a folder, not a file");
                    } else if (alive(entry)) {
                        // The smallest index is the entry that comes first in the image. The
                        // minima and the comparison further down rely on kNoEntry being larger
                        // than any real index.
                        firstFile = std::min(firstFile, entry);
                    }
                } else if (alive(entry)) {
                    firstBelow = std::min(firstBelow, entry);
                }
                ++end;
            }
            // Everything of that name fails, including what lies below it, so the range is not
            // pushed for a deeper look.
            if (const std::optional<std::string> tooLong = tooLongFor(name)) {
                for (std::size_t i = position; i < end; ++i) {
                    if (alive(sorted[i])) {
                        cannot(sorted[i], kNoEntry, *tooLong);
                    }
                }
            } else if (firstFile != kNoEntry && firstFile < firstBelow) {
                // A file was made first: nothing can be made below it, and each later file of
                // the name replaces the one before.
                std::uint32_t last = kNoEntry;
                for (std::size_t i = position; i < below; ++i) {
                    if (alive(sorted[i])) {
                        last = sorted[i];
                    }
                }
                for (std::size_t i = position; i < below; ++i) {
                    const std::uint32_t entry = sorted[i];
                    if (alive(entry) && entry != last) {
                        // With entries 2, 5 and 9 of one name, 2 and 5 are replaced and have 9 as
                        // twin, while 9 ends with 5 as its twin.
                        m_records[entry].fate = Fate::Replaced;
                        m_records[entry].twin = last;
                        m_records[last].twin = entry;  // the latest before it, as they ascend
                    }
                }
                for (std::size_t i = below; i < end; ++i) {
                    if (alive(sorted[i])) {
                        cannot(sorted[i], firstFile,
                               "a file of an earlier entry is in the way of a folder");
                    }
                }
            } else {
                // Either a folder came first or no file of the name is left. If entry 3 is "a\b"
                // and entry 7 is "a", then 7 cannot be created and gets 3 as its twin.
                for (std::size_t i = position; i < below; ++i) {
                    if (alive(sorted[i])) {
                        cannot(sorted[i], firstBelow,
                               "a folder made for an earlier entry is in the way");
                    }
                }
                if (firstBelow != kNoEntry) {
                    for (std::size_t i = below; i < end; ++i) {
                        // Moves past the name and its '\0': for "ab", '\0', "c" the start goes
                        // from 0 to 3. It must happen before the range is taken off the stack,
                        // since componentOf reads starts there.
                        starts[i] = static_cast<std::uint16_t>(starts[i] + name.size() + 1);
                    }
                    folders.push_back({below, end, folder.depth + 1});
                }
            }
            position = end;
        }
    }
}

std::string_view OpenImage::keyAt(std::uint32_t position) const {
    return keyOf(m_records[m_sorted[position]]);
}

TreeNode OpenImage::root() const {
    const std::lock_guard lock(m_mutex);
    return {0, static_cast<std::uint32_t>(m_sorted.size()), 0, false};
}

// Lists the positions at which the children of a folder begin, worked out on first request and
// cached. The caller must hold m_mutex for as long as it uses the reference, since clear and
// buildTree empty the cache.
const std::vector<std::uint32_t>& OpenImage::childrenOf(const TreeNode& folder) const {
    const auto [found, added] = m_children.try_emplace(folderKey(folder));
    std::vector<std::uint32_t>& children = found->second;
    if (!added || folder.file) {
        return children;
    }
    std::string_view previous;
    bool previousFile = false;
    for (std::uint32_t position = folder.begin; position < folder.end; ++position) {
        // For the keys "a"; "a", '\0', "x"; "a", '\0', "y"; "b" the root's children begin at 0, 1
        // and 3: the file "a", the folder "a" with two entries, and the file "b".
        const Component component = componentAt(keyAt(position), folder.depth);
        // A file is a child of its own, even beside a folder of its name (which unpack
        // could not make): the entries of one folder follow each other.
        if (position == folder.begin || component.last || previousFile ||
            component.name != previous) {
            children.push_back(position);
        }
        previous = component.name;
        previousFile = component.last;
    }
    children.shrink_to_fit();
    return children;
}

std::size_t OpenImage::childCount(const TreeNode& folder) const {
    const std::lock_guard lock(m_mutex);
    // Files are answered without calling childrenOf, which would add an empty list to the cache
    // for each.
    return folder.file ? 0 : childrenOf(folder).size();
}

TreeNode OpenImage::child(const TreeNode& folder, std::size_t i) const {
    const std::lock_guard lock(m_mutex);
    const std::vector<std::uint32_t>& children = childrenOf(folder);
    if (folder.file || i >= children.size()) {
        return {};
    }
    TreeNode node;
    node.begin = children[i];
    // A child reaches to where the next one begins, and the last one to the end of its folder.
    node.end = i + 1 < children.size() ? children[i + 1] : folder.end;
    node.depth = static_cast<std::uint16_t>(folder.depth + 1);
    node.file = componentAt(keyAt(node.begin), folder.depth).last;
    return node;
}

std::string OpenImage::nameOf(const TreeNode& node) const {
    const std::lock_guard lock(m_mutex);
    if (node.depth == 0 || node.begin >= m_sorted.size()) {
        return {};
    }
    // The name is taken from the path, not the key, so that the original spelling is shown. A
    // folder whose entries differ in case shows the spelling of its first entry. A node at depth 1
    // has the name counted 0, hence the subtraction.
    return std::string(componentAt(pathOf(m_records[m_sorted[node.begin]]), node.depth - 1).name);
}

std::uint32_t OpenImage::entryOf(const TreeNode& node) const {
    const std::lock_guard lock(m_mutex);
    return node.file && node.begin < m_sorted.size() ? m_sorted[node.begin] : kNoEntry;
}

// Walks from the root down to the entry's file and returns the nodes passed, without the root
// itself. An unknown or replaced entry gives an empty path.
std::vector<TreeNode> OpenImage::pathTo(std::uint32_t entry) const {
    std::uint32_t position = kNoEntry;
    TreeNode folder;
    {
        const std::lock_guard lock(m_mutex);
        if (entry >= m_position.size()) {
            return {};
        }
        position = m_position[entry];
        folder = {0, static_cast<std::uint32_t>(m_sorted.size()), 0, false};
    }
    std::vector<TreeNode> path;
    while (position != kNoEntry) {
        std::size_t i = 0;
        {
            // Held only for the search, because child takes the same lock itself.
            const std::lock_guard lock(m_mutex);
            const std::vector<std::uint32_t>& children = childrenOf(folder);
            // Picks the last child that begins at or before the position: with children at 0, 1
            // and 3, position 2 gives i = 1.
            i = static_cast<std::size_t>(
                std::upper_bound(children.begin(), children.end(), position) - children.begin() -
                1);
        }
        const TreeNode node = child(folder, i);
        path.push_back(node);
        // An empty range also ends the walk, as child returns a default node when it finds nothing
        // at i.
        if (node.file || node.end <= node.begin) {
            break;
        }
        folder = node;
    }
    return path;
}

}  // namespace hxf::workbench
