// The modes' command line checked by the program itself, run as a user runs it: the same
// usage errors in every build.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "TestFiles.h"

namespace reelforge {
namespace {

using Strings = std::vector<std::string>;

const std::string kProgram = REELFORGE_BINARY;

class ModesProgramTest : public testing::Test {
protected:
    test::TempDir m_dir;
};

// Listed at run time, from the decoders the system has.
TEST_F(ModesProgramTest, HelpListsThePictureFormatsThatFitReads) {
    // The child process prints the list itself, so the check covers what this machine's decoders
    // make the program say.
    const test::ChildResult help = test::runChild(kProgram, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    const std::size_t at = help.output.find("--fit reads the picture formats this system reads: ");
    // An assertion and not an expectation: substr below would throw if it were given npos as its
    // start.
    ASSERT_NE(at, std::string::npos) << help.output;
    // Only the text from the list up to the next heading is searched, so that a format named
    // elsewhere in the help does not count. Without the heading the difference is larger than the
    // text, and substr stops at its end.
    const std::string formats = help.output.substr(at, help.output.find("Exit status:") - at);
    // These five must be there; further formats in the list do no harm.
    for (const char* name : {"BMP", "GIF", "JPEG", "PNG", "TIFF"}) {
        EXPECT_NE(formats.find(name), std::string::npos) << formats;
    }
}

TEST_F(ModesProgramTest, OperandsAndOptionsThatDoNotFitTheModeAreUsageErrors) {
    // The first six cases have too few or too many operands, the next four an option without its
    // mode. Then come values just outside their range, written both as a separate argument (--fps
    // 0) and after an equals sign (--zoom=3), and last two modes at once.
    const std::pair<Strings, std::string> cases[] = {
        {{"--info"}, "Usage: reelforge --info [--json] FILE.ani"},
        {{"--info", "a.ani", "b.ani"}, "Usage: reelforge --info [--json] FILE.ani"},
        {{"--extract", "a.ani"}, "Usage: reelforge --extract FILE.ani DIR"},
        {{"--sheet", "a.ani"}, "Usage: reelforge --sheet FILE.ani OUT.png"},
        {{"--play"}, "Usage: reelforge --play [--fps N] [--zoom 2] FILE.ani"},
        {{"--fit", "out.ani"}, "Usage: reelforge --fit [--fill] [--dither] OUT.ani INPUT..."},
        {{"--json", "a.ani"}, "Option --json goes with --info"},
        {{"--dither", "out.ani", "a.bmp"}, "Option --dither goes with --fit"},
        {{"--fill", "--info", "a.ani"}, "Option --fill goes with --fit"},
        {{"--fps", "5", "--sheet", "a.ani", "b.png"}, "Options --fps and --zoom go with --play"},
        {{"--play", "--fps", "0", "a.ani"},
         "Option --fps takes a whole number from 1 to 100, not 0"},
        {{"--play", "--zoom=3", "a.ani"}, "Option --zoom takes a whole number from 1 to 2, not 3"},
        {{"--info", "--sheet", "a.ani", "b.png"},
         "Option --sheet cannot be combined with another of --info, --extract, --sheet, --play "
         "and --fit"},
    };
    for (const auto& [arguments, line] : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const test::ChildResult result = test::runChild(kProgram, arguments);
        EXPECT_EQ(result.exitStatus, 2);
        // The whole output is compared, so one more line of help or error text would fail too.
        EXPECT_EQ(result.output, line + "\n");
    }
    EXPECT_TRUE(m_dir.names().empty());
}

}  // namespace
}  // namespace reelforge
