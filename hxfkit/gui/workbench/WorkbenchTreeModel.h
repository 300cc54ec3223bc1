// The workbench's tree for Qt's views, over the model's lazy tree: an index is a row of a
// folder, and only the folders a view has looked into are remembered, so a folder of any
// size costs no items. While the image is read, the entries so far are shown as a flat list.
#pragma once

#include <QAbstractItemModel>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "hxf/workbench/OpenImage.h"

namespace hxf::gui {

class WorkbenchTreeModel : public QAbstractItemModel {
public:
    enum Column { Name, Size, Kind, Mark, ColumnCount };

    WorkbenchTreeModel(const workbench::OpenImage& image, workbench::Language language,
                       QObject* parent = nullptr);

    // Shows nothing: before the image is read again.
    void showNothing();
    // Shows the first `entries` entries, in image order, as the reading goes on.
    void showEntriesSoFar(std::uint64_t entries);
    // Shows the tree, once the image is read.
    void showTree();

    // The entry a row shows; kNoEntry for a folder.
    std::uint32_t entryAt(const QModelIndex& index) const;
    // How many shown entries a folder's row holds, at any depth below it.
    std::uint32_t entriesBelow(const QModelIndex& folder) const;
    // The row of `entry` in column 0; invalid for an entry that is not shown.
    QModelIndex indexOfEntry(std::uint32_t entry) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    enum class Showing { Nothing, EntriesSoFar, Tree };
    // A folder a view has looked into: its node, and where it is in its own folder.
    struct Folder {
        workbench::TreeNode node;
        quintptr parent = 0;
        int row = 0;
    };

    workbench::TreeNode nodeAt(const QModelIndex& index) const;
    // The id of the folder that `index` shows, remembered from now on.
    quintptr folderId(const QModelIndex& index) const;
    int rowOf(const workbench::TreeNode& folder, const workbench::TreeNode& node) const;
    QVariant entryData(std::uint32_t entry, int column, const QString& name) const;
    QString markOf(const workbench::EntryInfo& entry) const;

    const workbench::OpenImage& m_image;
    workbench::Language m_language;
    Showing m_showing = Showing::Nothing;
    std::uint64_t m_entriesShown = 0;
    // [0] is the root.
    mutable std::vector<Folder> m_folders;
    mutable std::map<std::pair<quintptr, int>, quintptr> m_folderIds;
};

}  // namespace hxf::gui
