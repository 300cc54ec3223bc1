// Pictures dropped on reelforge in a console window of its own become an animation through
// --fit, in the order the folder shows them; anything else runs as typed.
#include "DroppedPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConvertFixture.h"

namespace reelforge {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::expectedRecord;
using test::frameCountOf;
using test::recordAt;

class DroppedPicturesTest : public test::ConvertFixture {
protected:
    // Clears m_out first, so that its text is this run's alone, and hands back the exit status for
    // the tests to check beside it.
    int drop(const std::vector<std::string>& arguments) {
        m_out.str("");
        return runInOwnConsoleWindow(arguments, m_out);
    }
};

TEST_F(DroppedPicturesTest, PicturesBecomeAnAnimationBesideTheFirstInTheFoldersOrder) {
    // The tenth picture is made and passed first, and by bytes "boot_10" sorts before "boot_2".
    // Only number order puts boot_2 first, and that decides both the order of the frames and the
    // animation's name.
    const std::string tenth = bitmap("boot_10.bmp", 10);
    const std::string second = bitmap("boot_2.bmp", 2);
    EXPECT_EQ(drop({tenth, second}), 0);
    EXPECT_NE(m_out.str().find(m_dir.file("boot_2.ani")), std::string::npos) << m_out.str();
    const Bytes first = test::readBytes(m_dir.file("boot_2.ani"));
    ASSERT_EQ(frameCountOf(first), 2u);
    EXPECT_EQ(recordAt(first, 0), expectedRecord(m_pictures["boot_2.bmp"]));
    EXPECT_EQ(recordAt(first, 1), expectedRecord(m_pictures["boot_10.bmp"]));

    // Dropped again: a new file beside, the first one kept.
    EXPECT_EQ(drop({second}), 0);
    EXPECT_NE(m_out.str().find(m_dir.file("boot_2-2.ani")), std::string::npos) << m_out.str();
    EXPECT_EQ(frameCountOf(test::readBytes(m_dir.file("boot_2-2.ani"))), 1u);
    EXPECT_EQ(test::readBytes(m_dir.file("boot_2.ani")), first);
}

TEST_F(DroppedPicturesTest, AnythingButPicturesRunsAsTyped) {
    const std::string picture = bitmap("boot.bmp", 1);
    const std::string notes = write("notes.txt", {'h', 'i'});
    const std::vector<std::string> cases[] = {
        {},
        {picture, notes},
        {picture, m_dir.file("missing.bmp")},
        {out(), picture},
        {"--info", picture},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        std::ostringstream typed;
        const int status = runProgram(arguments, typed);
        // Where the typed run wrote out(), the file has to go before drop() runs the same
        // arguments, or the second run would start from other files than the first. Removing a
        // file that is not there is no error.
        std::filesystem::remove(test::pathOf(out()));
        EXPECT_EQ(drop(arguments), status);
        EXPECT_EQ(m_out.str(), typed.str());
        // boot.ani is the name a drop of boot.bmp would pick, so its absence shows that no such
        // animation was made.
        EXPECT_FALSE(std::filesystem::exists(test::pathOf(m_dir.file("boot.ani"))));
    }
}

}  // namespace
}  // namespace reelforge
