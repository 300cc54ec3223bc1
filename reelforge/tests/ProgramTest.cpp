// The reelforge program itself, run as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFixture.h"

namespace reelforge {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using test::kOldContent;
using test::kProgram;

using ProgramTest = test::ProgramFixture;

// An output without an image is as much a usage error as no arguments at all, and naming the
// output must not create it.
TEST_F(ProgramTest, UsageLineNamesTheProgramFileAndEndsInALineFeed) {
    // The program prints its path with links resolved, so the expected line goes through
    // canonical() too.
    const std::string usage = "Usage: " + test::utf8Of(fs::canonical(test::pathOf(kProgram))) +
                              " Outputfile.ani Image1.bmp [Image2.bmp]..[Image12.bmp]\n";
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {out()}}) {
        const test::ChildResult result = test::runChild(kProgram, arguments);
        EXPECT_EQ(result.output, usage);
        EXPECT_EQ(result.exitStatus, 2);
    }
    EXPECT_TRUE(m_dir.names().empty());
}

// The first plain argument is the output, so an option mistaken for one would make a file of its
// own name out of the images behind it. The directory listing after each run would show that file.
TEST_F(ProgramTest, AnOptionIsNeverTakenForTheOutput) {
    bitmap("good.bmp");
    const std::string usage = "Usage: " + test::utf8Of(fs::canonical(test::pathOf(kProgram))) +
                              " Outputfile.ani Image1.bmp [Image2.bmp]..[Image12.bmp]\n";
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        // The output's beginning; for a usage error, all of it.
        std::string output;
    };
    const Case cases[] = {
        {{"--help", "good.bmp"}, 0, usage + "Turns BMP files"},
        {{"-h", "good.bmp", "good.bmp"}, 0, usage + "Turns BMP files"},
        {{"--version", "good.bmp"},
         0,
         "reelforge " REELFORGE_VERSION "\nCopyright (c) 2027 the hxfkit and reelforge authors\n"
         "MIT License: free to use, change and share; no warranty. See the LICENSE file.\n"},
        {{"--frames", "good.bmp"},
         2,
         "Unknown option --frames, reelforge --help lists the options\n"},
        {{"-o", "out.ani", "good.bmp"},
         2,
         "Unknown option -o, reelforge --help lists the options\n"},
    };
    test::ChildOptions options;
    options.workingDirectory = test::utf8Of(m_dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const test::ChildResult result = test::runChild(kProgram, c.arguments, options);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        // Help and version text is compared by its beginning only; a refused option must print its
        // one line and nothing more.
        if (c.exitStatus == 0) {
            EXPECT_TRUE(result.output.starts_with(c.output)) << result.output;
        } else {
            EXPECT_EQ(result.output, c.output);
        }
        EXPECT_EQ(m_dir.names(), Names{"good.bmp"});
    }
}

// There are two ways to name such a file: with ./ in front the argument no longer starts with a
// dash, and a bare -- ends the options, so the next argument is the output whatever it looks like.
TEST_F(ProgramTest, AnOutputNamedWithALeadingDashIsReachable) {
    bitmap("good.bmp");
    test::ChildOptions options;
    options.workingDirectory = test::utf8Of(m_dir.path());
    EXPECT_EQ(test::runChild(kProgram, {"./-a.ani", "good.bmp"}, options).exitStatus, 0);
    EXPECT_EQ(test::runChild(kProgram, {"--", "-b.ani", "good.bmp"}, options).exitStatus, 0);
    EXPECT_EQ(m_dir.names(), (Names{"-a.ani", "-b.ani", "good.bmp"}));
    // One frame is 320 x 240 pixels of 2 bytes, 153,600 bytes; the remaining 48 are what the
    // format adds for a single frame.
    EXPECT_EQ(fs::file_size(m_dir.file("-b.ani")), 153'648u);
}

TEST_F(ProgramTest, ExitStatusTellsSuccessAndFailure) {
    const std::string good = bitmap("good.bmp");
    const std::string small = bitmap("small.bmp", 320, 200);
    struct Case {
        std::vector<std::string> arguments;
        int exitStatus;
        std::string output;
    };
    // The order matters: the first run writes out() with two frames, and the next two fail while
    // naming that same output, which puts an existing file at stake.
    const Case cases[] = {
        {{out(), good, good}, 0, ""},
        {{out(), good, small},
         1,
         "Wrong image dimensions for " + small + ", image must be 320x240\n"},
        {{out(), m_dir.file("none.bmp")},
         1,
         "Error Loading Image " + m_dir.file("none.bmp") + ", Image must be a bitmap !\n"},
        {{m_dir.file("none/out.ani"), good},
         1,
         "EInOutError: " + m_dir.file("none/out.ani") + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const test::ChildResult result = test::runChild(kProgram, c.arguments);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        EXPECT_EQ(result.output, c.output);
    }
    // Still the size from the first run: 2 x 153,600 bytes of pixels and 64 more. A failed run
    // that removed the output, cut it short or rewrote it with the one good image would change
    // this.
    EXPECT_EQ(fs::file_size(out()), 307'264u);
}

// Windows turns "aux.ani" into the device AUX: reelforge there refuses it rather than write
// the animation into the device, and writes a device named by its full form directly.
TEST_F(ProgramTest, AnOutputThatWindowsTakesForADeviceIsRefusedThere) {
    const std::string good = bitmap("good.bmp");
    // A device name counts with an extension or without, in capitals or not, and at the end of a
    // full path. Elsewhere these are ordinary file names.
    for (const char* name : {"aux.ani", "nul", "COM1.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = m_dir.file(name);
        const test::ChildResult result = test::runChild(kProgram, {path, good});
#ifdef _WIN32
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.output, "EInOutError: " + path + ": names a device on Windows\n");
#else
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(fs::file_size(test::pathOf(path)), 153'648u);  // one frame
#endif
    }
#ifdef _WIN32
    const test::ChildResult device = test::runChild(kProgram, {"\\\\.\\NUL", good});
    EXPECT_EQ(device.exitStatus, 0) << device.output;
#endif
}

TEST_F(ProgramTest, ABadBitmapGivesOneLineAndNothingOnStandardError) {
    const std::string good = bitmap("good.bmp");
    // Two bytes of data stand for 8192 x 4096 pixels here, so the size of the file gives no hint
    // of what decoding it would cost.
    test::BmpFormat rle;
    rle.bitsPerPixel = 8;
    rle.compression = test::Compression::Rle8;
    rle.palette = {test::Rgb{}, test::Rgb{255, 255, 255}};
    // The pixels alone take 320 x 240 x 3 = 230,400 bytes. Cut to 50,000, the file still declares
    // the right dimensions, so it is the loading that must fail and not the size check.
    Bytes cut = test::bmp24(test::patternPicture(320, 240));
    cut.resize(50'000);
    struct Case {
        std::string name;
        Bytes file;
        std::string line;
    };
    const Case cases[] = {
        // Decoded, these would take 1,000 MB and 128 MiB.
        {"huge.bmp", test::encodeBmpData(16000, 16000, test::BmpFormat{}, {}),
         "Wrong image dimensions for " + m_dir.file("huge.bmp") + ", image must be 320x240\n"},
        {"rle.bmp", test::encodeBmpData(8192, 4096, rle, {0, 1}),
         "Wrong image dimensions for " + m_dir.file("rle.bmp") + ", image must be 320x240\n"},
        {"cut.bmp", cut,
         "Error Loading Image " + m_dir.file("cut.bmp") + ", Image must be a bitmap !\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeBytes(m_dir.file(c.name), c.file);
        // The good image goes first, so the run fails with a usable frame already given; even then
        // no output may be left behind.
        const test::ChildResult result =
            test::runChild(kProgram, {out(), good, m_dir.file(c.name)});
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.output, c.line);
        EXPECT_EQ(result.errors, "");
        EXPECT_FALSE(fs::exists(out()));
    }
}

TEST_F(ProgramTest, AnOptionAfterTheOutputGetsOneMoreLineWhenNoFileHasItsName) {
    const std::string good = bitmap("good.bmp");
    const std::string optionsFirst =
        "Options come before OUT.ani: reelforge --fit OUT.ani INPUT...\n";
    struct Case {
        std::string argument;
        bool told;
    };
    // Only an option's exact name earns the hint, with or without a value after the equals sign:
    // --fits begins like --fit but is none. The hint's text says --fit whichever option was
    // misplaced.
    const Case cases[] = {
        {"--fit", true},   {"--fps=5", true}, {"-h", true},
        {"--fits", false}, {"-x.bmp", false}, {"none.bmp", false},
    };
    test::ChildOptions inFolder;
    inFolder.workingDirectory = test::utf8Of(m_dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const test::ChildResult result =
            test::runChild(kProgram, {"out.ani", good, c.argument, "photos"}, inFolder);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.output, "Error Loading Image " + c.argument +
                                     ", Image must be a bitmap !\n" + (c.told ? optionsFirst : ""));
        EXPECT_EQ(result.errors, "");
    }
    // A file of that name is a bitmap that failed, not a misplaced option.
    test::writeBytes(m_dir.file("--fit"), {'n', 'o'});
    // The same error as in the loop, but without the hint, because --fit now exists in the working
    // directory.
    const test::ChildResult named =
        test::runChild(kProgram, {"out.ani", "--fit", "photos"}, inFolder);
    EXPECT_EQ(named.output, "Error Loading Image --fit, Image must be a bitmap !\n");
}

}  // namespace
}  // namespace reelforge
