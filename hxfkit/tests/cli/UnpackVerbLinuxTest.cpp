// Unpack's cases that only Linux can set up: links on disk and a FIFO as the image.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "CliRun.h"
#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"

namespace hxf {
namespace {

using test::CliRun;
using test::runCli;

// The cases share one folder and run in order. The expected text is the whole of standard output,
// so an extra line fails too. 文件名长度不对 also ends the entries of runs that exit with kExitOk, so it
// is no sign of failure here. The name with control bytes contains a line break followed by the
// GBK bytes of 解包完成; it must stay on one line, with the break shown as \x0a, so that it cannot
// pass for the closing line.
TEST(UnpackVerb, WhatTheCommandLineShowsOfUnsafeDisksAndImages) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    const std::string out = dir / "out_hxf";
    const std::filesystem::path elsewhere = dir.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const std::string plain = test::imageWithHeader(test::imageBody({{"a", "1"}}));
    const struct {
        std::string what;
        std::function<void()> prepare;
        std::string image;
        int status;
        std::string out;
    } cases[] = {
        {"out_hxf is a link", [&] { std::filesystem::create_directory_symlink(elsewhere, out); },
         plain, kExitFailed,
         "输出文件夹是符号链接,未写入任何文件:" + out + "->" + elsewhere.string() + "\n"},
        {"a link below out_hxf",
         [&] {
             // out_hxf itself is a real folder here, so unpacking starts and skips just the entry
             // whose way leads through the link.
             std::filesystem::create_directories(out);
             std::filesystem::create_directory_symlink(elsewhere, out + "/sub");
         },
         test::imageWithHeader(test::imageBody({{"sub\\a", "1"}})), kExitFailed,
         "路径中有符号链接,已跳过:" + out + "/sub/a:" + out + "/sub->" + elsewhere.string() +
             "\n文件名长度不对\n输出文件夹中有1个文件不在映像中:" + out +
             "\n共写入0个文件,跳过1个\n解包完成\n"},  // the link is no entry's
        {"control bytes in a name", [] {},
         test::imageWithHeader(
             test::imageBody({{"x\r\x1b[2K\n\xBD\xE2\xB0\xFC\xCD\xEA\xB3\xC9", "1"}})),
         kExitOk, out + "/x\\x0d\\x1b[2K\\x0a解包完成\n文件名长度不对\n共写入1个文件\n解包完成\n"},
        {"no HXF header", [] {}, std::string(kHeaderSize, 'P') + test::imageBody({{"a", "1"}}),
         kExitOk,
         "映像头不是HXF映像头,缺少WADF0100200801291107:" + image + "\n" + out +
             "/a\n文件名长度不对\n共写入1个文件\n解包完成\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all deletes a symbolic link itself and does not follow it, so elsewhere survives
        // the first two cases. It has to run before prepare, which creates out_hxf anew.
        std::filesystem::remove_all(out);
        c.prepare();
        test::writeFile(image, c.image);
        const CliRun run = runCli({"unpack", image});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        // Shows that nothing was written through a link, whatever the printed lines say.
        EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    }
}

TEST(UnpackVerb, AnImageThatIsNoRegularFileMakesNothing) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "folder.hxf");
    // Opening a FIFO for reading normally waits for a writer, and this one has none, so an unpack
    // that simply opened it would hang the test. The assertion is fatal because the loop needs the
    // FIFO to exist.
    ASSERT_EQ(::mkfifo((dir / "fifo.hxf").c_str(), 0600), 0);
    for (const std::string name : {"folder.hxf", "fifo.hxf"}) {
        const CliRun run = runCli({"unpack", dir / name});
        EXPECT_EQ(run.status, kExitFailed) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_NE(run.err.find("文件打开的失败\n"), std::string::npos) << name;
        EXPECT_NE(run.err.find(dir / name + ": "), std::string::npos) << name;
        EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << name;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "out_hxf")) << name;
    }
}

}  // namespace
}  // namespace hxf
