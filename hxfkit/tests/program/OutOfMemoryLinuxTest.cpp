// A verb that the system gives no more memory (or no thread) ends with a line and exit
// status 1, never without a verdict: run under an address-space limit just above what the
// program needs to start.
#include <gtest/gtest.h>

#include <filesystem>

#include "ProgramRun.h"
#include "TestSupport.h"

namespace hxf {
namespace {

constexpr const char* kPrlimit = "/usr/bin/prlimit";

test::ProgramRun runLimited(std::size_t mebibytes, std::vector<std::string> arguments) {
    std::vector<std::string> argv = {kPrlimit, "--as=" + std::to_string(mebibytes << 20), "--",
                                     HXFKIT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test::runProgram(argv);
}

TEST(OutOfMemory, AVerbEndsWithALineAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
    if (!std::filesystem::exists(kPrlimit)) {
        GTEST_SKIP() << kPrlimit << " is not installed";
    }
    std::size_t base = 4;
    while (base < 256 && runLimited(base, {"--version"}).exitStatus != 0) {
        ++base;
    }
    ASSERT_LT(base, 256u) << "hxfkit --version did not run under any limit";

    // 500,000 files: verify's records of them need some 20 MiB more than a start.
    test::TempDir dir;
    std::string body;
    for (int i = 0; i < 500'000; ++i) {
        body += test::entryBytes("f" + std::to_string(i), "");
    }
    body += test::le32(0);
    test::writeFile(dir / "big.hxf", test::imageWithHeader(body));
    const test::ProgramRun run = runLimited(base + 4, {"verify", dir / "big.hxf"});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 1) << run.errors;
    EXPECT_NE(run.errors.find("out of memory: the system gave this job no more memory"),
              std::string::npos)
        << run.errors;

    // Nor is there room for the thread an unpack runs on (its stack is reserved whole).
    const test::ProgramRun unpack = runLimited(base + 4, {"unpack", dir / "big.hxf"});
    EXPECT_EQ(unpack.signal, 0);
    EXPECT_EQ(unpack.exitStatus, 1);
    EXPECT_NE(unpack.errors.find("hxfkit: "), std::string::npos) << unpack.errors;
}

}  // namespace
}  // namespace hxf
