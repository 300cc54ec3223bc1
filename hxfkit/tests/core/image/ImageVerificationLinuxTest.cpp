// The name check against links on disk, which only Linux can make here.
#include "ImageVerificationFixture.h"

namespace hxf {
namespace {

// The names here are harmless in themselves; what differs is the state of the disk. Only a link in
// a folder's place, or an out_hxf that is no folder, fails the check.
TEST(ImageVerification, TheNameCheckLooksAtTheDiskAsUnpackingWould) {
    namespace fs = std::filesystem;
    // The entry "a" takes 11 bytes, 64 to 74, so the second lies at 75, the offset the details
    // name.
    const std::string image =
        test::imageWithHeader(test::imageBody({{"a", "1"}, {"sub\\deep\\b", "2"}}));
    const struct {
        std::string what;
        // Receives the path before anything exists there, so each case chooses between a folder, a
        // link, a file and nothing.
        std::function<void(const fs::path& out)> prepare;
        CheckResult result;
        std::string found;
        std::vector<std::string> details;
    } cases[] = {
        {"no out_hxf yet", [](const fs::path&) {}, CheckResult::Passed, "all 2 inside", {}},
        {"a link at an entry's own name",
         [](const fs::path& out) {
             fs::create_directories(out);
             // This link stands where the file itself would go, not on the way to it, so the check
             // passes.
             fs::create_symlink("/etc/passwd", out / "a");
         },
         CheckResult::Passed,
         "all 2 inside",
         {}},
        {"a link on an entry's way",
         [](const fs::path& out) {
             fs::create_directories(out);
             // Only "sub\deep\b" goes through `sub`, so one entry of two is past a link, while
             // neither name climbs outside.
             fs::create_directory_symlink("/tmp", out / "sub");
         },
         CheckResult::Failed,
         "0 of 2 outside, 1 past a link on disk",
         {"offset 75: sub/deep/b: passes the link sub -> /tmp"}},
        {"out_hxf is a link",
         [](const fs::path& out) { fs::create_directory_symlink("/tmp", out); },
         CheckResult::Failed,
         "out_hxf is a link to /tmp: unpacking would write nothing",
         {}},
        {"out_hxf is a file",
         [](const fs::path& out) { test::writeFile(out, "x"); },
         CheckResult::Failed,
         "out_hxf is not a folder: unpacking would write nothing",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that no link is left over for the next.
        test::TempDir dir;
        c.prepare(dir.path() / "out_hxf");
        // Copied, because the verification is a temporary: a reference into its checks would
        // dangle after this line.
        const ImageCheck names = verifyBytes(dir, image).checks.at(6);
        EXPECT_EQ(names.result, c.result);
        EXPECT_EQ(names.found, c.found);
        EXPECT_EQ(names.details, c.details);
    }
    // Without out_hxf to look at, it says so.
    test::TempDir dir;
    test::writeFile(dir / "fw.hxf", image);
    const ImageCheck namesOnly = verifyImage(sys::File::openRead(dir / "fw.hxf")).checks.at(6);
    EXPECT_EQ(namesOnly.result, CheckResult::Passed);
    EXPECT_EQ(namesOnly.details, std::vector<std::string>{"checked the names only"});
}

}  // namespace
}  // namespace hxf
