// The folder of a path as Linux writes paths ('/' between folders); the Windows syntax is the
// system layer's own test (PathSyntaxWindows).
#include <gtest/gtest.h>

#include "sys/PathSyntax.h"

namespace hxf {
namespace {

TEST(EntryName, FolderOfAPath) {
    EXPECT_EQ(sys::folderOf("/a/b/image.hxf"), "/a/b");
    EXPECT_EQ(sys::folderOf("/image.hxf"), "/");
    EXPECT_EQ(sys::folderOf("image.hxf"), ".");
    EXPECT_EQ(sys::joinPath("/", "out_hxf"), "/out_hxf");
    EXPECT_EQ(sys::joinPath("/a", "out_hxf"), "/a/out_hxf");
}

}  // namespace
}  // namespace hxf
