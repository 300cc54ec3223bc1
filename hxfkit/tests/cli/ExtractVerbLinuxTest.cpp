// Extract's case about links on disk, which only Linux can set up.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "CliRun.h"
#include "TestSupport.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;
using test::imageBody;
using test::imageWithHeader;
using test::runCli;

// Both links are met in one run: link leads to real, the chosen folder, and real/sub leads out to
// elsewhere. Entry a passes the first link and lands in real/a, while sub/b would land in
// elsewhere/b, so it is skipped and the run counts as failed.
TEST(ExtractVerb, AChosenFolderMayBeALinkButNoLinkBelowItIsFollowed) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    test::writeFile(image, imageWithHeader(imageBody({{"a", "1"}, {"sub\\b", "2"}})));
    fs::create_directories(dir.path() / "real");
    fs::create_directories(dir.path() / "elsewhere");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "real/sub");

    const test::CliRun run = runCli({"extract", image, "a", "sub/b", "-C", dir / "link"});
    EXPECT_EQ(run.status, kExitFailed);
    EXPECT_EQ(test::readFile(dir.path() / "real/a"), "1");
    // A failed status does not show that nothing went through real/sub, so the link's target is
    // looked at.
    EXPECT_TRUE(fs::is_empty(dir.path() / "elsewhere"));
    EXPECT_NE(run.out.find("路径中有符号链接,已跳过:"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace hxf
