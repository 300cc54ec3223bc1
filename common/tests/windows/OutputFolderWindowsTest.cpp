// The output folder on Windows: the folders it holds cannot be renamed under it, and long
// paths and Chinese names work.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "TempFolder.h"
#include "sys/OutputFolder.h"
#include "sys/windows/Win32.h"

namespace sys {
namespace {

using Bytes = std::vector<std::uint8_t>;
using common::test::TempDir;
using common::test::utf8Of;

const Bytes kData{'d', 'a', 't', 'a'};

// The File goes out of scope on return, so later checks meet no open file, just the folders the
// OutputFolder holds.
void createAndCommit(OutputFolder& folder, const std::vector<std::string>& parts) {
    File file = folder.create(parts);
    file.writeAll(kData.data(), kData.size());
    folder.commit(file);
}

// One read into 64 bytes is enough for the four bytes of kData; a longer file would show as a
// mismatch.
Bytes readAll(OutputFolder& folder, const std::vector<std::string>& parts) {
    File file = folder.openRead(parts);
    Bytes bytes(64);
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return bytes;
}

// Paths come relative to the folder with "/" between the parts, not the system's backslash. An
// error during the walk fails the test instead of cutting the list short unnoticed.
std::vector<std::string> filesBelow(const OutputFolder& folder) {
    std::vector<std::string> files;
    folder.forEachFile([&](const std::string& path) { files.push_back(path); },
                       [](const Error& error) { ADD_FAILURE() << error.what(); });
    std::sort(files.begin(), files.end());
    return files;
}

// Flags of 0 allow neither replacing an existing file nor copying to another volume, so this is a
// plain rename.
bool renamed(const std::string& from, const std::string& to) {
    return ::MoveFileExW(win::systemPath(from).c_str(), win::systemPath(to).c_str(), 0) != 0;
}

TEST(OutputFolderWindows, TheFoldersItHoldsCannotBeRenamedUnderIt) {
    TempDir dir;
    const std::string root = dir.file("out");
    {
        OutputFolder folder = OutputFolder::open(root);
        createAndCommit(folder, {"a", "b", "f.bin"});
        // Creating f.bin made a and b on the way; the output folder keeps them held after the file
        // is closed, so each level refuses.
        for (const std::string& held : {root, root + "\\a", root + "\\a\\b"}) {
            SCOPED_TRACE(held);
            EXPECT_FALSE(renamed(held, dir.file("moved")));
            EXPECT_FALSE(::RemoveDirectoryW(win::systemPath(held).c_str()));
        }
        EXPECT_EQ(readAll(folder, {"a", "b", "f.bin"}), kData);
    }
    // Released with the output folder.
    EXPECT_TRUE(renamed(root, dir.file("moved")));
}

TEST(OutputFolderWindows, PathsLongerThanMaxPathWork) {
    TempDir dir;
    const std::string part(90, 'p');
    const std::vector<std::string> parts{part, part, part, "f.bin"};
    OutputFolder from = OutputFolder::open(dir.file("from"));
    OutputFolder to = OutputFolder::open(dir.file("to"));
    // Three parts of 90 with a separator each make 273, and the separator with "f.bin" adds 6: 279
    // before the root's own length, against a MAX_PATH of 260.
    ASSERT_GT(from.path().size() + 3 * (part.size() + 1) + 6, static_cast<std::size_t>(MAX_PATH));
    createAndCommit(from, parts);
    EXPECT_EQ(readAll(from, parts), kData);
    // The destination has none of the parent folders yet, so the move has to make them.
    OutputFolder::moveFile(from, to, parts);
    EXPECT_EQ(readAll(to, parts), kData);
    EXPECT_EQ(filesBelow(to), std::vector<std::string>{part + '/' + part + '/' + part + "/f.bin"});
    EXPECT_TRUE(filesBelow(from).empty());
    to.removeFile(parts);
    // With its one file gone, the chain of three nested folders is empty and goes as well.
    to.removeEmptyFolders();
    EXPECT_TRUE(common::test::namesIn(dir.path() / "to").empty());
}

TEST(OutputFolderWindows, ChineseNamesRoundTrip) {
    TempDir dir;
    OutputFolder folder = OutputFolder::openExisting(utf8Of(dir.path()));
    const std::vector<std::string> parts{"多媒体", "开机画面.bin"};
    createAndCommit(folder, parts);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"多媒体"});
    EXPECT_EQ(common::test::readBytes(common::test::pathOf(dir.file("多媒体\\开机画面.bin"))),
              kData);
    EXPECT_EQ(filesBelow(folder), std::vector<std::string>{"多媒体/开机画面.bin"});
    EXPECT_EQ(readAll(folder, parts), kData);
    bool made = false;
    // The last argument reports whether this call made the folder.
    OutputFolder inner = folder.openFolder("保留", OutputFolder::Making::MustBeNew, &made);
    EXPECT_TRUE(made);
    EXPECT_EQ(inner.path(), dir.file("保留"));
}

// Linux opens a folder for reading and fails at the first read; Windows refuses the open.
TEST(OutputFolderWindows, AFolderOpenedForReadingIsAFolder) {
    TempDir dir;
    OutputFolder folder = OutputFolder::openExisting(utf8Of(dir.path()));
    createAndCommit(folder, {"sub", "f.bin"});
    try {
        folder.openRead({"sub"});
        ADD_FAILURE() << "a folder was opened";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), EISDIR);
        // The path in the error joins the folder's own path and the parts given.
        EXPECT_EQ(error.path(), dir.file("sub"));
    }
}

}  // namespace
}  // namespace sys
