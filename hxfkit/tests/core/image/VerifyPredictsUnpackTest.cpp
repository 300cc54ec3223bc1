#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "RandomImages.h"
#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/image/ImageVerification.h"
#include "hxf/jobs/TExtract.h"
#include "sys/PathSyntax.h"

namespace hxf {
namespace {

// Whatever the image, verify that passes means unpack into an empty out_hxf exits 0, and
// unpack that fails means verify fails; under the POSIX rules and under the Windows rules.
class VerifyPredictsUnpack : public ::testing::TestWithParam<bool> {};

TEST_P(VerifyPredictsUnpack, OverGeneratedImages) {
    const bool windows = GetParam();
    if (!windows && sys::fileNamesAreWindows()) {
        GTEST_SKIP() << "the POSIX rules would write into devices here";
    }
    std::mt19937 random(20240601);
    int passed = 0;
    int failed = 0;
    for (int round = 0; round < 400; ++round) {
        test::TempDir dir;
        const std::string image = test::randomImage(random);
        test::writeFile(dir / "fw.hxf", image);
        const bool verified =
            verifyImage(sys::File::openRead(dir / "fw.hxf"), {}, {}, windows).passed();
        bool unpacked;
        std::string lines;
        {
            test::RecordingFrontEnd log;
            TExtract worker;
            log.attach(worker);
            worker.FileName = dir / "fw.hxf";
            worker.setWindowsNames(windows);
            worker.Resume();
            worker.WaitFor();
            unpacked = worker.succeeded();
            for (const std::string& line : log.lines()) {
                lines += line + "\n";
            }
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", unpack said:\n" + lines);
        if (verified) {
            EXPECT_TRUE(unpacked);
        }
        if (!unpacked) {
            EXPECT_FALSE(verified);
        }
        (verified ? passed : failed) += 1;
    }
    // The generator makes both kinds of image, or the property says nothing.
    EXPECT_GT(passed, 10);
    EXPECT_GT(failed, 10);
}

INSTANTIATE_TEST_SUITE_P(NameRules, VerifyPredictsUnpack, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& rules) {
                             return rules.param ? "Windows" : "Posix";
                         });

}  // namespace
}  // namespace hxf
