#include "WorkbenchTreeModel.h"

#include <algorithm>
#include <climits>

#include "WorkbenchLabels.h"
#include "text/Escaping.h"

namespace hxf::gui {

using workbench::EntryInfo;
using workbench::Fate;
using workbench::kNoEntry;
using workbench::TreeNode;

namespace {

QString shown(const std::string& text) {
    return QString::fromStdString(escaping::shownLine(text));
}

int clampedRows(std::uint64_t rows) {
    return static_cast<int>(std::min<std::uint64_t>(rows, INT_MAX));
}

}  // namespace

WorkbenchTreeModel::WorkbenchTreeModel(const workbench::OpenImage& image,
                                       workbench::Language language, QObject* parent)
    : QAbstractItemModel(parent), m_image(image), m_language(language) {}

void WorkbenchTreeModel::showNothing() {
    beginResetModel();
    m_showing = Showing::Nothing;
    m_entriesShown = 0;
    m_folders.clear();
    m_folderIds.clear();
    endResetModel();
}

void WorkbenchTreeModel::showEntriesSoFar(std::uint64_t entries) {
    if (m_showing == Showing::Tree) {
        return;
    }
    if (m_showing == Showing::Nothing) {
        beginResetModel();
        m_showing = Showing::EntriesSoFar;
        m_entriesShown = 0;
        endResetModel();
    }
    const int from = clampedRows(m_entriesShown);
    const int to = clampedRows(entries);
    if (to > from) {
        beginInsertRows({}, from, to - 1);
        m_entriesShown = static_cast<std::uint64_t>(to);
        endInsertRows();
    }
}

void WorkbenchTreeModel::showTree() {
    beginResetModel();
    m_showing = Showing::Tree;
    m_folders.assign(1, Folder{m_image.root(), 0, 0});
    m_folderIds.clear();
    endResetModel();
}

TreeNode WorkbenchTreeModel::nodeAt(const QModelIndex& index) const {
    if (!index.isValid()) {
        return m_folders.front().node;
    }
    const Folder& folder = m_folders[index.internalId()];
    return m_image.child(folder.node, static_cast<std::size_t>(index.row()));
}

quintptr WorkbenchTreeModel::folderId(const QModelIndex& index) const {
    if (!index.isValid()) {
        return 0;
    }
    const std::pair<quintptr, int> key{index.internalId(), index.row()};
    const auto found = m_folderIds.find(key);
    if (found != m_folderIds.end()) {
        return found->second;
    }
    m_folders.push_back(Folder{nodeAt(index), index.internalId(), index.row()});
    const quintptr id = m_folders.size() - 1;
    m_folderIds.emplace(key, id);
    return id;
}

QModelIndex WorkbenchTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount || row >= rowCount(parent)) {
        return {};
    }
    if (m_showing == Showing::EntriesSoFar) {
        return createIndex(row, column, quintptr{0});
    }
    return createIndex(row, column, folderId(parent.sibling(parent.row(), 0)));
}

QModelIndex WorkbenchTreeModel::parent(const QModelIndex& index) const {
    if (!index.isValid() || m_showing != Showing::Tree || index.internalId() == 0) {
        return {};
    }
    const Folder& folder = m_folders[index.internalId()];
    return createIndex(folder.row, 0, folder.parent);
}

int WorkbenchTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) {
        return 0;
    }
    switch (m_showing) {
        case Showing::Nothing:
            return 0;
        case Showing::EntriesSoFar:
            return parent.isValid() ? 0 : clampedRows(m_entriesShown);
        case Showing::Tree:
            break;
    }
    const TreeNode node = nodeAt(parent);
    return node.file ? 0 : clampedRows(m_image.childCount(node));
}

int WorkbenchTreeModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

bool WorkbenchTreeModel::hasChildren(const QModelIndex& parent) const {
    if (m_showing != Showing::Tree || !parent.isValid()) {
        return rowCount(parent) > 0;
    }
    // A folder is a range of entries, never empty: no need to count its children.
    return parent.column() == 0 && !nodeAt(parent).file;
}

std::uint32_t WorkbenchTreeModel::entryAt(const QModelIndex& index) const {
    if (!index.isValid()) {
        return kNoEntry;
    }
    if (m_showing == Showing::EntriesSoFar) {
        return static_cast<std::uint32_t>(index.row());
    }
    return m_image.entryOf(nodeAt(index));
}

std::uint32_t WorkbenchTreeModel::entriesBelow(const QModelIndex& folder) const {
    if (m_showing != Showing::Tree || !folder.isValid()) {
        return 0;
    }
    const TreeNode node = nodeAt(folder);
    return node.end - node.begin;
}

int WorkbenchTreeModel::rowOf(const TreeNode& folder, const TreeNode& node) const {
    // The children are ranges of the sorted entries, in their order.
    std::size_t low = 0;
    std::size_t high = m_image.childCount(folder);
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (m_image.child(folder, middle).begin < node.begin) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return static_cast<int>(low);
}

QModelIndex WorkbenchTreeModel::indexOfEntry(std::uint32_t entry) const {
    if (entry == kNoEntry) {
        return {};
    }
    if (m_showing == Showing::EntriesSoFar) {
        return entry < m_entriesShown ? index(static_cast<int>(entry), 0) : QModelIndex();
    }
    if (m_showing != Showing::Tree) {
        return {};
    }
    QModelIndex at;
    TreeNode folder = m_image.root();
    for (const TreeNode& node : m_image.pathTo(entry)) {
        at = index(rowOf(folder, node), 0, at);
        folder = node;
    }
    return at;
}

QString WorkbenchTreeModel::markOf(const EntryInfo& entry) const {
    const WorkbenchLabels& labels = labelsFor(m_language);
    switch (entry.fate) {
        case Fate::Written:
            return entry.twin == kNoEntry ? QString() : labels.replaces.arg(entry.twin + 1);
        case Fate::Replaced:
            return labels.replacedBy.arg(entry.twin + 1);
        case Fate::Refused:
            return labels.refused;
        case Fate::SkippedOnWindows:
            return labels.skippedOnWindows;
        case Fate::CannotCreate:
            return labels.cannotCreate;
    }
    return {};
}

QVariant WorkbenchTreeModel::entryData(std::uint32_t entry, int column, const QString& name) const {
    const EntryInfo info = m_image.entry(entry);
    switch (column) {
        case Name:
            return name.isNull() ? shown(info.path) : name;
        case Size:
            return QString::number(info.dataLength);
        case Kind:
            return QString::fromStdString(info.kindText);
        case Mark:
            return markOf(info);
        default:
            return {};
    }
}

QVariant WorkbenchTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    if (m_showing == Showing::EntriesSoFar) {
        return entryData(static_cast<std::uint32_t>(index.row()), index.column(), {});
    }
    const TreeNode node = nodeAt(index);
    const QString name = shown(m_image.nameOf(node));
    if (node.file) {
        return entryData(m_image.entryOf(node), index.column(), name);
    }
    switch (index.column()) {
        case Name:
            return name;
        case Size:
            return QString::number(entriesBelow(index)) + QLatin1Char(' ') +
                   labelsFor(m_language).entries.toLower();
        default:
            return {};
    }
}

QVariant WorkbenchTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    const WorkbenchLabels& labels = labelsFor(m_language);
    switch (section) {
        case Name:
            return labels.nameColumn;
        case Size:
            return labels.sizeColumn;
        case Kind:
            return labels.kindColumn;
        case Mark:
            return labels.markColumn;
        default:
            return {};
    }
}

}  // namespace hxf::gui
