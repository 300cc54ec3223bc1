#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/image/ImageVerification.h"
#include "hxf/jobs/TExtract.h"
#include "sys/PathSyntax.h"

namespace hxf {
namespace {

// Names that meet every rule a file name passes through on its way out of an image.
const std::vector<std::string> kNames = {
    "a",
    "b.bin",
    "a\\b",
    "sub\\deep\\c",
    "sub\\",
    "sub\\.",
    "d\\..",
    "..\\up",
    "\\abs",
    "x/y",
    "sub/z",
    "a\\..\\e",
    std::string("f") + '\0' + "..\\..\\g",
    std::string(256, 'n'),
    "\xD6\xD0\xCE\xC4\\\xB2\xE2.bin",
    "\xFF\xFE",
    // Names a Windows machine cannot take.
    "nul.txt",
    "sub\\trail.",
    "a:b",
};

// A random image: a few entries, now and then an end marker, a bad name length or bytes
// cut off the end, with a correct header so that only the entries decide.
std::string randomImage(std::mt19937& random) {
    std::string body;
    const int records = std::uniform_int_distribution<int>(0, 6)(random);
    for (int i = 0; i < records; ++i) {
        const int pick = std::uniform_int_distribution<int>(0, 9)(random);
        if (pick == 0) {
            body += test::le32(kEndMarker);
        } else if (pick == 1) {
            body += test::le32(kNameLimit + 1);
        } else {
            const std::string& name = kNames[random() % kNames.size()];
            body += test::entryBytes(name, std::string(random() % 3, 'd'));
        }
    }
    if (random() % 3 != 0) {
        body += test::le32(kEndMarker);
    }
    if (random() % 5 == 0 && !body.empty()) {
        body.resize(body.size() - 1 - random() % std::min<std::size_t>(body.size(), 6));
    }
    return test::imageWithHeader(body);
}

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
        const std::string image = randomImage(random);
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
