// The tree of the workbench's model: the shown entries sorted by their path's key ('\0'
// between names, so that a folder's entries lie together), each folder a range of them.
#include <algorithm>

#include "hxf/workbench/OpenImage.h"

namespace hxf::workbench {

namespace {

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
            return {{}, true};
        }
        start = separator + 1;
    }
    const std::size_t end = key.find('\0', start);
    if (end == std::string_view::npos) {
        return {key.substr(start), true};
    }
    return {key.substr(start, end - start), false};
}

std::uint64_t folderKey(const TreeNode& folder) {
    return static_cast<std::uint64_t>(folder.begin) << 16 | folder.depth;
}

}  // namespace

void OpenImage::buildTree() {
    m_sorted.clear();
    m_position.assign(m_records.size(), kNoEntry);
    for (std::uint32_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].fate != Fate::Replaced) {
            m_sorted.push_back(i);
        }
    }
    std::sort(m_sorted.begin(), m_sorted.end(), [this](std::uint32_t a, std::uint32_t b) {
        const std::string_view keyA = keyOf(m_records[a]);
        const std::string_view keyB = keyOf(m_records[b]);
        return keyA != keyB ? keyA < keyB : a < b;
    });
    m_sorted.shrink_to_fit();
    for (std::uint32_t position = 0; position < m_sorted.size(); ++position) {
        m_position[m_sorted[position]] = position;
    }
    m_children.clear();
}

std::string_view OpenImage::keyAt(std::uint32_t position) const {
    return keyOf(m_records[m_sorted[position]]);
}

TreeNode OpenImage::root() const {
    const std::lock_guard lock(m_mutex);
    return {0, static_cast<std::uint32_t>(m_sorted.size()), 0, false};
}

const std::vector<std::uint32_t>& OpenImage::childrenOf(const TreeNode& folder) const {
    const auto [found, added] = m_children.try_emplace(folderKey(folder));
    std::vector<std::uint32_t>& children = found->second;
    if (!added || folder.file) {
        return children;
    }
    std::string_view previous;
    bool previousFile = false;
    for (std::uint32_t position = folder.begin; position < folder.end; ++position) {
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
    return std::string(componentAt(pathOf(m_records[m_sorted[node.begin]]), node.depth - 1).name);
}

std::uint32_t OpenImage::entryOf(const TreeNode& node) const {
    const std::lock_guard lock(m_mutex);
    return node.file && node.begin < m_sorted.size() ? m_sorted[node.begin] : kNoEntry;
}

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
            const std::lock_guard lock(m_mutex);
            const std::vector<std::uint32_t>& children = childrenOf(folder);
            i = static_cast<std::size_t>(
                std::upper_bound(children.begin(), children.end(), position) - children.begin() -
                1);
        }
        const TreeNode node = child(folder, i);
        path.push_back(node);
        if (node.file || node.end <= node.begin) {
            break;
        }
        folder = node;
    }
    return path;
}

}  // namespace hxf::workbench
