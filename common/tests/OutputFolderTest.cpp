// The output folder on every system: files made anew, folders made on the way, files moved,
// read and removed, and the walk below it. Links, FIFOs and sockets: OutputFolderLinuxTest.
#include "sys/OutputFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "TempFolder.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using common::test::readBytes;
using common::test::TempDir;
using common::test::utf8Of;
using common::test::writeBytes;

const Bytes kData{'d', 'a', 't', 'a'};

// A file from create is ended by commit, as here, or by discard, which leaves nothing at its name.
void createAndCommit(OutputFolder& folder, const std::vector<std::string>& parts) {
    File file = folder.create(parts);
    file.writeAll(kData.data(), kData.size());
    folder.commit(file);
}

// The path of `relative` ('/' between names) in `dir`, as the system writes paths.
std::string systemPathIn(const TempDir& dir, const std::string& relative) {
    // make_preferred turns '/' into '\' on Windows and changes nothing on POSIX, so the result can
    // be compared with the paths that errors carry.
    return utf8Of((dir.path() / common::test::pathOf(relative)).make_preferred());
}

OutputFolder openTemp(const TempDir& dir) {
    return OutputFolder::openExisting(utf8Of(dir.path()));
}

TEST(OutputFolder, AFileAtAFilesNameIsReplaced) {
    TempDir dir;
    writeBytes(dir.file("file"), {'o', 'l', 'd'});
    writeBytes(dir.file("read-only"), {'o', 'l', 'd'});
    // Opening this file to write into it would normally be refused. On POSIX, replacing it needs
    // write permission on the folder only, not on the file.
    fs::permissions(dir.path() / "read-only", fs::perms::owner_read);
    OutputFolder folder = openTemp(dir);
    for (const char* name : {"new", "file", "read-only"}) {
        SCOPED_TRACE(name);
        createAndCommit(folder, {name});
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / name)));
        EXPECT_EQ(readBytes(dir.file(name)), kData);
    }
}

TEST(OutputFolder, WhatIsFoundIsShownOnceAndStaysWhenMovedAway) {
    TempDir dir;
    writeBytes(dir.file("file"), {'o', 'l', 'd'});
    OutputFolder folder = openTemp(dir);
    int shown = 0;
    // The callback gets the status of what is at the name while it is still there, so it can move
    // the old file away itself. After the rename the name is free, and create must neither call
    // back again nor touch "aside".
    File file = folder.create({"file"}, [&](const FileStatus& found) {
        ++shown;
        EXPECT_EQ(found.kind, FileKind::Regular);
        EXPECT_EQ(found.size, 3);
        fs::rename(dir.path() / "file", dir.path() / "aside");
        return true;
    });
    folder.commit(file);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(readBytes(dir.file("aside")), (Bytes{'o', 'l', 'd'}));
    // Nothing was written before the commit, so the new file is empty, while the three old bytes
    // live on in "aside".
    EXPECT_TRUE(readBytes(dir.file("file")).empty());
}

TEST(OutputFolder, AFolderAtAFilesNameStaysAndIsAnError) {
    TempDir dir;
    fs::create_directories(dir.path() / "sub" / "inner");
    OutputFolder folder = openTemp(dir);
    try {
        folder.create({"sub"});
        // ADD_FAILURE does not throw: it records that no error came, and the checks after the try
        // still run.
        ADD_FAILURE() << "a file was made";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), EISDIR);
        EXPECT_EQ(error.path(), dir.file("sub"));
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "sub" / "inner"));
}

TEST(OutputFolder, AFileWhereAFolderIsNeededIsNoFolder) {
    TempDir dir;
    writeBytes(dir.file("plain"), {'o', 'l', 'd'});
    OutputFolder folder = openTemp(dir);
    try {
        folder.create({"plain", "inner.bin"});
        ADD_FAILURE() << "a file was made";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), ENOTDIR);
        EXPECT_EQ(error.verb(), "create");
        // The error names the part that stands in the way, not the whole path that was asked for.
        EXPECT_EQ(error.path(), dir.file("plain"));
    }
    // A plain file on the way is not a link, so nothing is reported here although create fails for
    // the same parts.
    EXPECT_FALSE(folder.linkOnWay({"plain", "inner.bin"}));
    EXPECT_EQ(readBytes(dir.file("plain")), (Bytes{'o', 'l', 'd'}));
    // There is no link to follow, so both values must give the same error.
    for (const bool followLink : {false, true}) {
        try {
            OutputFolder::openExisting(dir.file("plain"), followLink);
            ADD_FAILURE() << "a file was opened as a folder";
        } catch (const Error& error) {
            EXPECT_EQ(error.error(), ENOTDIR);
        }
    }
}

TEST(OutputFolder, FoldersAreMadeOnTheWay) {
    TempDir dir;
    OutputFolder folder = openTemp(dir);
    createAndCommit(folder, {"a", "b", "c.bin"});
    createAndCommit(folder, {"a", "d.bin"});
    // Empty and "." parts drop out and ".." takes "x" away again, which leaves a/e.bin.
    createAndCommit(folder, {"", "a", ".", "x", "..", "e.bin"});
    EXPECT_EQ(readBytes(dir.file("a/b/c.bin")), kData);
    EXPECT_EQ(readBytes(dir.file("a/d.bin")), kData);
    EXPECT_EQ(readBytes(dir.file("a/e.bin")), kData);
    // "new" does not exist yet; a missing folder on the way counts as no link and is not an error.
    EXPECT_FALSE(folder.linkOnWay({"a", "new", "e.bin"}));
}

// Resolving works on the names alone, without a folder on disk. Among the parts before the last,
// empty ones and "." are dropped and ".." takes away the part before it. At the top there is
// nothing to take away, so {"..", "..", "a", "f"} gives {"a", "f"} and cannot lead out of the
// folder.
TEST(OutputFolder, PartsResolveByNameNeverAboveTheFolder) {
    using Parts = std::vector<std::string>;
    const struct {
        Parts parts;
        Parts resolved;
    } cases[] = {
        {{}, {}},
        {{"f"}, {"f"}},
        {{"a", "b", "f"}, {"a", "b", "f"}},
        {{"", ".", "a", "f"}, {"a", "f"}},
        {{"a", "..", "f"}, {"f"}},
        {{"..", "..", "a", "f"}, {"a", "f"}},
        {{"a", "b", ".."}, {"a", ".."}},
        {{"a", "."}, {"a", "."}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputFolder::resolve(c.parts), c.resolved);
    }
}

TEST(OutputFolder, ANameWithASeparatorIsRefused) {
    TempDir dir;
    OutputFolder folder = openTemp(dir);
    try {
        folder.create({"a/b"});
        ADD_FAILURE() << "a file was made";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), EINVAL);
    }
    // The same bad part is no error for linkOnWay, which just finds no link.
    EXPECT_FALSE(folder.linkOnWay({"a/b", "f"}));
    // Not even a folder "a" may have been made from the first half of the name.
    EXPECT_TRUE(dir.names().empty());
}

TEST(OutputFolder, ADiscardedFileLeavesNothing) {
    TempDir dir;
    OutputFolder folder = openTemp(dir);
    File file = folder.create({"half"});
    // Two of the four bytes are written, so there is a begun file for discard to take away.
    file.writeAll(kData.data(), 2);
    folder.discard(file);
    EXPECT_TRUE(dir.names().empty());
}

TEST(OutputFolder, FilesMoveBetweenFoldersAndNeverReplaceOne) {
    TempDir dir;
    fs::create_directories(dir.path() / "from" / "a");
    fs::create_directories(dir.path() / "to");
    writeBytes(dir.file("from/a/f.bin"), kData);
    writeBytes(dir.file("from/g.bin"), kData);
    writeBytes(dir.file("to/g.bin"), {'o', 'l', 'd'});
    OutputFolder from = OutputFolder::openExisting(dir.file("from"));
    OutputFolder to = OutputFolder::openExisting(dir.file("to"));
    // "to" has no folder "a" yet: the move makes it, as create does for folders on the way.
    OutputFolder::moveFile(from, to, {"a", "f.bin"});
    EXPECT_EQ(readBytes(dir.file("to/a/f.bin")), kData);
    EXPECT_FALSE(fs::exists(dir.path() / "from" / "a" / "f.bin"));
    try {
        OutputFolder::moveFile(from, to, {"g.bin"});
        ADD_FAILURE() << "a file was replaced";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), EEXIST);
        // The path in the error is that of the file to be moved, not of the one already at the
        // target.
        EXPECT_EQ(error.path(), systemPathIn(dir, "from/g.bin"));
    }
    EXPECT_EQ(readBytes(dir.file("to/g.bin")), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(readBytes(dir.file("from/g.bin")), kData);
}

TEST(OutputFolder, FilesAreReadAndRemovedByTheirParts) {
    TempDir dir;
    OutputFolder folder = openTemp(dir);
    createAndCommit(folder, {"a", "f.bin"});
    File file = folder.openRead({"a", "f.bin"});
    Bytes read(8);
    // The buffer of 8 is larger than the file, so read returns 4 and the resize cuts the buffer to
    // the bytes really read.
    read.resize(file.read(read.data(), read.size()));
    EXPECT_EQ(read, kData);
    // Closed before the removal, since Windows can refuse to remove a file that is still open.
    file.close();
    folder.removeFile({"a", "f.bin"});
    EXPECT_TRUE(common::test::namesIn(dir.path() / "a").empty());
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have two
    // different types, and the list in this loop needs one common type.
    for (const auto& attempt : {+[](OutputFolder& f) {
                                    f.openRead({"a", "f.bin"});
                                },
                                +[](OutputFolder& f) {
                                    f.removeFile({"a", "f.bin"});
                                }}) {
        try {
            attempt(folder);
            ADD_FAILURE() << "a missing file was found";
        } catch (const Error& error) {
            EXPECT_EQ(error.error(), ENOENT);
            EXPECT_EQ(error.path(), systemPathIn(dir, "a/f.bin"));
        }
    }
}

TEST(OutputFolder, FoldersAreOpenedMadeOrRefusedWhenThere) {
    TempDir dir;
    OutputFolder folder = openTemp(dir);
    bool made = false;
    OutputFolder inner = folder.openFolder("kept", OutputFolder::Making::IfMissing, &made);
    EXPECT_TRUE(made);
    EXPECT_EQ(inner.path(), dir.file("kept"));
    createAndCommit(inner, {"f.bin"});
    // `made` is still true from the first call, so this also checks that the call writes false
    // when the folder was already there.
    folder.openFolder("kept", OutputFolder::Making::IfMissing, &made);
    EXPECT_FALSE(made);
    writeBytes(dir.file("plain"), kData);
    const struct {
        const char* name;
        OutputFolder::Making making;
        int error;
    } refusals[] = {
        {"kept", OutputFolder::Making::MustBeNew, EEXIST},
        {"plain", OutputFolder::Making::IfMissing, ENOTDIR},
    };
    // Both refusals carry the path of the name asked for, and neither may harm what is there:
    // "kept" must still hold its file afterwards.
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        try {
            folder.openFolder(refusal.name, refusal.making);
            ADD_FAILURE() << "opened";
        } catch (const Error& error) {
            EXPECT_EQ(error.error(), refusal.error);
            EXPECT_EQ(error.path(), dir.file(refusal.name));
        }
    }
    EXPECT_EQ(readBytes(dir.file("kept/f.bin")), kData);
}

TEST(OutputFolder, OnlyEmptyFoldersAreRemoved) {
    TempDir dir;
    fs::create_directories(dir.path() / "empty" / "a" / "b");
    fs::create_directories(dir.path() / ".hidden");
    fs::create_directories(dir.path() / "full" / "c");
    writeBytes(dir.file("full/c/f.bin"), kData);
    OutputFolder folder = openTemp(dir);
    createAndCommit(folder, {"held", "g.bin"});  // the folder is held by the output folder
    folder.removeFile({"held", "g.bin"});
    // Folders that hold nothing but empty folders go too, so "empty/a/b" vanishes up to "empty".
    // Hidden folders are not spared here, unlike in forEachFile, which skips them.
    folder.removeEmptyFolders();
    EXPECT_EQ(dir.names(), std::vector<std::string>{"full"});
    EXPECT_EQ(readBytes(dir.file("full/c/f.bin")), kData);
    EXPECT_FALSE(folder.removeFolderIfEmpty("full"));
    // fs::remove takes only empty folders, so the file has to go before "c".
    fs::remove(dir.path() / "full" / "c" / "f.bin");
    fs::remove(dir.path() / "full" / "c");
    EXPECT_TRUE(folder.removeFolderIfEmpty("full"));
    // A missing folder gives false, just like a full one, and no error.
    EXPECT_FALSE(folder.removeFolderIfEmpty("missing"));
    EXPECT_TRUE(dir.names().empty());
}

TEST(OutputFolder, EveryFileBelowIsListedButHiddenOnes) {
    TempDir dir;
    fs::create_directories(dir.path() / "a" / "b");
    fs::create_directories(dir.path() / ".hidden");
    fs::create_directories(dir.path() / "empty");
    // Two ways of being hidden: ".dot.bin" by its own name, "h.bin" only by the folder it lies in.
    for (const char* name : {"top.bin", "a/b/deep.bin", "a/.dot.bin", ".hidden/h.bin"}) {
        writeBytes(dir.file(name), kData);
    }
    std::vector<std::string> files;
    int unreadable = 0;
    openTemp(dir).forEachFile([&](const std::string& path) { files.push_back(path); },
                              [&](const Error&) { ++unreadable; });
    // The order in which a system lists a folder is not fixed, so the paths are sorted before they
    // are compared. They are relative to the folder, with '/' between names.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a/b/deep.bin", "top.bin"}));
    EXPECT_EQ(unreadable, 0);
}

TEST(OutputFolder, AMissingFolderCannotBeUsed) {
    TempDir dir;
    try {
        OutputFolder::openExisting(dir.file("missing"));
        ADD_FAILURE() << "opened";
    } catch (const Error& error) {
        EXPECT_EQ(error.error(), ENOENT);
        EXPECT_EQ(error.path(), dir.file("missing"));
    }
    // open makes the missing folder, where openExisting fails with ENOENT.
    OutputFolder made = OutputFolder::open(dir.file("made"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "made"));
    EXPECT_EQ(made.path(), dir.file("made"));
}

}  // namespace
}  // namespace sys
