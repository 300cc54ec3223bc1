// cmd and PowerShell pass `*` and `?` to reelforge.exe as typed: it expands them in its
// inputs itself, into the files Explorer would show in the order it shows them, and never in
// the output or another mode's files. Run as a child, as a Windows user runs it.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFixture.h"

namespace reelforge {
namespace {

using Names = std::vector<std::string>;

// SetUp fills a fresh folder for each test, and run starts the program inside it, so the relative
// patterns in the tests resolve against these files.
class WildcardsWindowsTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directory(m_dir.path() / "frames");
        // A folder whose name fits boot_*.bmp and boot_?.bmp but which is in no expected list: a
        // match must be a file.
        std::filesystem::create_directory(m_dir.path() / "frames" / "boot_9.bmp");
        // Each a bitmap of its own, so that one taken in or out changes the animation.
        int seed = 0;
        // Written out of order on purpose: sorted as plain text, boot_10 would come before boot_2,
        // while the tests expect 1, 2, 3, 10. The hidden, system and dot files fit *.bmp yet must
        // be left out.
        for (const char* name :
             {"boot_10.bmp", "boot_2.bmp", "BOOT_3.BMP", "boot_1.bmp", "other.bmp",
              "boot_hidden.bmp", "boot_system.bmp", ".boot_dot.bmp"}) {
            test::writeBytes(m_dir.file(std::string("frames/") + name),
                             test::bmp24(test::patternPicture(320, 240, ++seed)));
        }
        test::writeBytes(m_dir.file("frames/boot_x.png"), {'P', 'N', 'G'});
        std::filesystem::create_directory(m_dir.path() / "small");
        // Too small to convert, so the error it causes shows which name the program gave the
        // match.
        test::writeBytes(m_dir.file("small/small_1.bmp"),
                         test::bmp24(test::patternPicture(32, 24)));
        markFile("frames/boot_hidden.bmp", FILE_ATTRIBUTE_HIDDEN);
        markFile("frames/boot_system.bmp", FILE_ATTRIBUTE_SYSTEM);
    }

    // The assertion leaves only this function, but a fatal failure during SetUp still keeps the
    // test body from running.
    void markFile(const std::string& name, DWORD attribute) {
        ASSERT_NE(::SetFileAttributesW(test::pathOf(m_dir.file(name)).wstring().c_str(), attribute),
                  0);
    }

    test::ChildResult run(const Names& arguments) {
        test::ChildOptions options;
        options.workingDirectory = test::utf8Of(m_dir.path());
        return test::runChild(test::kProgram, arguments, options);
    }
};

TEST_F(WildcardsWindowsTest, InputsBecomeTheMatchingFilesInExplorersOrder) {
    struct Case {
        Names pattern;
        Names files;
    };
    // Order holds within one pattern, not across arguments: in the last case boot_10.bmp stays
    // first because it was typed first, and BOOT_?.BMP then adds 1, 2 and 3 whatever their case. A
    // ? stands for one character, so it does not take in boot_10.
    const Case cases[] = {
        {{"frames\\boot_*.bmp"},
         {"frames\\boot_1.bmp", "frames\\boot_2.bmp", "frames\\BOOT_3.BMP", "frames\\boot_10.bmp"}},
        {{"frames/*.bmp"},
         {"frames/boot_1.bmp", "frames/boot_2.bmp", "frames/BOOT_3.BMP", "frames/boot_10.bmp",
          "frames/other.bmp"}},
        {{"frames\\boot_?.bmp", "frames\\other.*"},
         {"frames\\boot_1.bmp", "frames\\boot_2.bmp", "frames\\BOOT_3.BMP", "frames\\other.bmp"}},
        {{"frames\\boot_10.bmp", "frames\\BOOT_?.BMP"},
         {"frames\\boot_10.bmp", "frames\\boot_1.bmp", "frames\\boot_2.bmp", "frames\\BOOT_3.BMP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pattern));
        Names typed{"typed.ani"};
        typed.insert(typed.end(), c.pattern.begin(), c.pattern.end());
        Names named{"named.ani"};
        named.insert(named.end(), c.files.begin(), c.files.end());
        // Without this, a file left by the previous case could pass for the result of a run that
        // wrote nothing.
        std::filesystem::remove(m_dir.path() / "typed.ani");
        std::filesystem::remove(m_dir.path() / "named.ani");
        const test::ChildResult byPattern = run(typed);
        const test::ChildResult byName = run(named);
        EXPECT_EQ(byPattern.exitStatus, 0) << byPattern.output;
        EXPECT_EQ(byName.exitStatus, 0) << byName.output;
        // The two runs differ in their output file's name, so this also requires that the name is
        // not printed.
        EXPECT_EQ(byPattern.output, byName.output);
        EXPECT_EQ(test::readBytes(m_dir.file("typed.ani")),
                  test::readBytes(m_dir.file("named.ani")));
    }
}

TEST_F(WildcardsWindowsTest, EachMatchIsNamedAsTypedAndNoMatchStaysAsTyped) {
    struct Case {
        Names arguments;
        std::string output;
    };
    // A match keeps the folder and backslash as typed. A pattern without matches is passed on
    // unchanged and fails as a file name, and so does one with its wildcard in the folder part,
    // although fr?mes would fit frames.
    const Case cases[] = {
        {{"out.ani", "small\\small_*.bmp"},
         "Wrong image dimensions for small\\small_1.bmp, image must be 320x240\n"},
        {{"out.ani", "frames\\none_*.bmp"},
         "Error Loading Image frames\\none_*.bmp, Image must be a bitmap !\n"},
        {{"out.ani", "fr?mes\\boot_1.bmp"},
         "Error Loading Image fr?mes\\boot_1.bmp, Image must be a bitmap !\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const test::ChildResult result = run(c.arguments);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.output, c.output);
        EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "out.ani"));
    }
}

TEST_F(WildcardsWindowsTest, TheOutputAndTheOtherModesFilesAreNeverExpanded) {
    // This file fits out_*.ani, so an expanded output name would overwrite it, and the old content
    // would be gone.
    test::writeBytes(m_dir.file("out_1.ani"), test::kOldContent);
    const test::ChildResult plain = run({"out_*.ani", "frames\\boot_1.bmp"});
    EXPECT_NE(plain.exitStatus, 0);
    EXPECT_NE(plain.output.find("out_*.ani"), std::string::npos) << plain.output;
    EXPECT_EQ(test::readBytes(m_dir.file("out_1.ani")), test::kOldContent);

    // Were the pattern expanded here, the message would concern out_1.ani instead of the text as
    // typed.
    const test::ChildResult info = run({"--info", "out_*.ani"});
    EXPECT_EQ(info.exitStatus, 1);
    EXPECT_NE(info.output.find("out_*.ani"), std::string::npos) << info.output;
}

TEST_F(WildcardsWindowsTest, ACapturedRunNeverWaitsForAKey) {
    // One run without arguments and one conversion of a valid bitmap; only the prompt's absence is
    // checked, not the exit status.
    for (const Names& arguments : {Names{}, Names{"out.ani", "frames\\boot_1.bmp"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const test::ChildResult result = run(arguments);
        EXPECT_EQ(result.output.find("Press any key"), std::string::npos) << result.output;
    }
}

}  // namespace
}  // namespace reelforge
