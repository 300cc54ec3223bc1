// --extract where Linux alone can show it: links, FIFOs, and --fit (Qt) of the frames.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "ExtractCommand.h"
#include "ExtractFixture.h"
#include "FitCommand.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;

TEST_F(ExtractCommandTest, WhatIsAtAFramesNameIsReplacedNeverWrittenThroughOrOpened) {
    const std::string path = animation(test::animationBytes({test::patternFrame(1)}));
    test::TempDir outside;
    test::writeBytes(outside.file("victim"), {'o', 'l', 'd'});
    // Each of these at frame_0001.png: a link to a file elsewhere, a FIFO (opening it would
    // wait for a reader for ever), a link to a device.
    const std::function<void(const std::string&)> kinds[] = {
        [&](const std::string& at) { fs::create_symlink(outside.file("victim"), at); },
        [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
        [](const std::string& at) { fs::create_symlink("/dev/null", at); },
    };
    for (const auto& make : kinds) {
        const std::string folder = m_dir.file("frames");
        fs::remove_all(folder);
        fs::create_directory(folder);
        make(folder + "/frame_0001.png");
        m_out.str("");
        EXPECT_EQ(extractFrames(path, folder, m_out), 0) << m_out.str();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/frame_0001.png")));
        expectFrame(folder + "/frame_0001.png", test::patternFrame(1));
    }
    EXPECT_EQ(test::readBytes(outside.file("victim")), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(outside.names(), Names{"victim"});
}

TEST_F(ExtractCommandTest, TheFolderItselfMayBeALinkAndIsFollowed) {
    const std::string path = animation(test::animationBytes({test::patternFrame(1)}));
    test::TempDir elsewhere;
    fs::create_directory_symlink(elsewhere.path(), m_dir.path() / "frames");
    EXPECT_EQ(extractFrames(path, m_dir.file("frames"), m_out), 0);
    EXPECT_EQ(elsewhere.names(), Names{"frame_0001.png"});
    EXPECT_TRUE(fs::is_symlink(m_dir.path() / "frames"));
}

TEST_F(ExtractCommandTest, FitOfTheFolderGivesTheAnimationBack) {
    const std::string folder = m_dir.file("frames");
    const Bytes two = test::animationBytes({test::patternFrame(5), test::patternFrame(6)});
    // What --fit leaves out may stay: files that are no pictures, folders, and the frames of
    // an earlier extract of as many frames, which are replaced.
    ASSERT_EQ(extractFrames(
                  animation(test::animationBytes({test::patternFrame(1), test::patternFrame(2)})),
                  folder, m_out),
              0);
    test::writeBytes(folder + "/notes.txt", {'n', 'o', 't', 'e'});
    fs::create_directory(folder + "/old.png");
    m_out.str("");
    ASSERT_EQ(extractFrames(animation(two), folder, m_out), 0) << m_out.str();
    EXPECT_EQ(m_out.str(), "");
    ASSERT_EQ(fitPictures(m_dir.file("back.ani"), {folder}, {}, m_out), 0) << m_out.str();
    EXPECT_EQ(test::readBytes(m_dir.file("back.ani")), two);
}

}  // namespace
}  // namespace reelforge
