// The Windows folder listing: wide names, what is skipped, and folders known by identity.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "sys/FolderListing.h"
#include "sys/windows/Win32.h"

namespace sys {
namespace {

using common::test::TempDir;
using common::test::writeBytes;

// Marks each item: "/" after a folder, "?" after anything not regular, so a folder ends in "/?".
// Sorting makes the result independent of the listing order.
std::vector<std::string> listed(const std::string& folder, HiddenItems hidden) {
    std::vector<std::string> items;
    listFolder(folder, hidden, [&](FolderItem&& item) {
        items.push_back(item.name + (item.isFolder ? "/" : "") + (item.isRegular ? "" : "?"));
    });
    std::sort(items.begin(), items.end());
    return items;
}

TEST(FolderListingWindows, ListsWideNamesAndSkipsDotNamesWhenAsked) {
    TempDir dir;
    writeBytes(common::test::pathOf(dir.file("固件.hxf")), {'x'});
    writeBytes(dir.file(".hidden"), {'x'});
    ASSERT_TRUE(::CreateDirectoryW(win::systemPath(dir.file("开机画面")).c_str(), nullptr));
    EXPECT_EQ(listed(dir.file(""), HiddenItems::Skip),
              (std::vector<std::string>{"固件.hxf", "开机画面/?"}));
    // Keep adds just the dot name; neither "." nor ".." appears, as the empty folder below also
    // shows.
    EXPECT_EQ(listed(common::test::utf8Of(dir.path()), HiddenItems::Keep),
              (std::vector<std::string>{".hidden", "固件.hxf", "开机画面/?"}));
    EXPECT_TRUE(listed(dir.file("开机画面"), HiddenItems::Keep).empty());
    try {
        listed(dir.file("missing"), HiddenItems::Keep);
        ADD_FAILURE() << "a missing folder was listed";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), ENOENT);
        EXPECT_EQ(error.verb(), "read the folder");
    }
}

TEST(FolderListingWindows, AFolderIsEnteredOnceHoweverItIsSpelt) {
    TempDir dir;
    ASSERT_TRUE(::CreateDirectoryW(win::systemPath(dir.file("in_hxf")).c_str(), nullptr));
    VisitedFolders visited;
    EXPECT_TRUE(visited.enter(dir.file("in_hxf")));
    // enter() gives true the first time a folder is met. Case, a trailing backslash and a detour
    // through ".." all lead to the same folder, so comparing the strings would enter it again.
    EXPECT_FALSE(visited.enter(dir.file("IN_HXF\\")));
    EXPECT_FALSE(visited.enter(dir.file("in_hxf/../in_hxf")));
    // The parent counts as not yet entered, though the spelling before this passed through it.
    EXPECT_TRUE(visited.enter(common::test::utf8Of(dir.path())));
}

}  // namespace
}  // namespace sys
