// cmd passes `*` and `?` to hxfkit.exe as typed: the image of unpack, list and verify is
// expanded by hxfkit itself, and no other argument is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TestSupport.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fixture object and so its own folder: one_1.hxf is the only image a
// pattern can match, and out_1 starts empty.
class VerbWildcards : public testing::Test {
protected:
    void SetUp() override {
        test::writeFile(m_dir / "one_1.hxf",
                        test::imageWithHeader(test::imageBody({{"a.txt", "hello"}})));
        fs::create_directory(test::pathOf(m_dir / "out_1"));
    }

    // The arguments go straight to the new process with no shell between, so a pattern reaches
    // hxfkit.exe as written here.
    test::ProgramRun run(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{HXFKIT_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return test::runProgram(argv);
    }

    test::TempDir m_dir;
};

TEST_F(VerbWildcards, TheImageOfUnpackListAndVerifyIsExpanded) {
    struct Case {
        std::vector<std::string> arguments;
        std::string inOutput;
    };
    // ONE_?.HXF finds one_1.hxf because the match ignores case and ? takes the "1". In the last
    // case the pattern comes after "--", which ends the options but must not stop the expansion.
    const Case cases[] = {
        {{"list", m_dir / "one_*.hxf"}, "a.txt"},
        {{"list", "--json", m_dir / "ONE_?.HXF"}, "\"a.txt\""},
        {{"verify", m_dir / "*.hxf"}, "one_1.hxf"},
        {{"unpack", "-C", m_dir / "out_1", "--", m_dir / "one_*"}, "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const test::ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.errors;
        EXPECT_NE(result.output.find(c.inOutput), std::string::npos) << result.output;
    }
    // Only the unpack case writes here, so the list holds exactly the one entry of the matched
    // image.
    EXPECT_EQ(test::listFiles(test::pathOf(m_dir / "out_1")), std::vector<std::string>{"a.txt"});
}

TEST_F(VerbWildcards, OtherArgumentsStayAsTyped) {
    struct Case {
        std::vector<std::string> arguments;
        std::string inErrors;
    };
    // The first pattern would match one_1.hxf if extract expanded it; the second matches nothing.
    // Either way the error must show the pattern as typed.
    const Case cases[] = {
        // extract's image, like every argument beside the three verbs' images.
        {{"extract", m_dir / "one_*.hxf", "a.txt"}, "one_*.hxf"},
        {{"unpack", m_dir / "none_*.hxf"}, "none_*.hxf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const test::ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_NE(result.errors.find(c.inErrors), std::string::npos) << result.errors;
    }
    // -C's folder is never expanded into out_1.
    run({"unpack", "-C", m_dir / "out_?", m_dir / "one_1.hxf"});
    // The run's own status is left unchecked; what counts is the folder. Had out_? been expanded,
    // it would have become out_1 and a.txt would be listed here.
    EXPECT_EQ(test::listFiles(test::pathOf(m_dir / "out_1")), std::vector<std::string>{});
}

}  // namespace
}  // namespace hxf
