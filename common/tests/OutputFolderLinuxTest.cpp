// The output folder and what Linux can put in its way: symbolic links, FIFOs and sockets.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "sys/OutputFolder.h"

namespace sys {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using common::test::readBytes;
using common::test::TempDir;
using common::test::writeBytes;

const Bytes kData{'d', 'a', 't', 'a'};

// Leaves a socket file at `path`: bind makes the name and closing the descriptor does not remove
// it, so what stays is a socket with nobody listening. A failed ASSERT in here ends this helper,
// not the test that calls it.
void makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that the terminating zero strcpy writes still fits in sun_path.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

void createAndCommit(OutputFolder& folder, const std::vector<std::string>& parts) {
    File file = folder.create(parts);
    file.writeAll(kData.data(), kData.size());
    folder.commit(file);
}

TEST(OutputFolder, WhatIsAtAFilesNameIsReplacedNeverWrittenThroughOrOpened) {
    TempDir outside;
    writeBytes(outside.file("victim"), {'o', 'l', 'd'});
    TempDir dir;
    fs::create_symlink(outside.file("victim"), dir.path() / "link");
    fs::create_symlink(outside.file("none"), dir.path() / "dangling");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);  // an open would hang
    makeSocket(dir.file("socket"));
    OutputFolder folder = OutputFolder::openExisting(dir.path().string());
    for (const char* name : {"link", "dangling", "fifo", "socket"}) {
        SCOPED_TRACE(name);
        createAndCommit(folder, {name});
        // symlink_status looks at the name itself; fs::status would follow a link left in place
        // and take its target for the new file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / name)));
        EXPECT_EQ(readBytes(dir.file(name)), kData);
    }
    EXPECT_EQ(readBytes(outside.file("victim")), (Bytes{'o', 'l', 'd'}));
    // A file created through the dangling link would show up here as "none".
    EXPECT_EQ(outside.names(), std::vector<std::string>{"victim"});
}

TEST(OutputFolder, ALinkOnTheWayIsNamed) {
    TempDir outside;
    TempDir dir;
    fs::create_directory_symlink(outside.path(), dir.path() / "linked");
    OutputFolder folder = OutputFolder::openExisting(dir.path().string());
    const auto link = folder.linkOnWay({"linked", "e.bin"});
    ASSERT_TRUE(link);
    EXPECT_EQ(link->link(), "linked");
    EXPECT_EQ(link->target(), outside.path().string());
    // create refuses the path linkOnWay reported, and must do so before anything appears in the
    // folder the link leads to.
    EXPECT_THROW(folder.create({"linked", "e.bin"}), LinkInWay);
    EXPECT_TRUE(outside.names().empty());
}

TEST(OutputFolder, TheFolderItselfMayBeALinkOnlyWhenTheCallerFollowsIt) {
    TempDir outside;
    TempDir dir;
    fs::create_directory_symlink(outside.path(), dir.path() / "out");
    EXPECT_THROW(OutputFolder::open(dir.file("out")), LinkInWay);
    // By default a link at the folder's own path is an error; with followLink the files go into
    // the folder it leads to, so "f" turns up in `outside`.
    OutputFolder folder = OutputFolder::open(dir.file("out"), {.followLink = true});
    createAndCommit(folder, {"f"});
    EXPECT_EQ(readBytes(outside.file("f")), kData);
}

}  // namespace
}  // namespace sys
