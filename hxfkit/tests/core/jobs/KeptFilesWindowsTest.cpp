// Names that differ only in case on a file system that takes them as one file, as Windows
// does: the later entry replaces the earlier one's file under the earlier spelling, and a
// user's file spelt another way is kept like any edited file.
#include "KeptFilesFixture.h"

namespace hxf {
namespace {

TEST_F(KeptFilesTest, TheLaterOfTwoSpellingsReplacesTheFileUnderTheFirst) {
    test::RecordingFrontEnd log;
    EXPECT_TRUE(unpack(
        imageWithHeader(imageBody({{"Res\\Boot.ani", "first"}, {"res\\boot.ANI", "second"}})),
        log));
    EXPECT_EQ(test::listFiles(out()), (std::vector<std::string>{"Res/Boot.ani"}));
    EXPECT_EQ(readFile(out() / "Res" / "Boot.ani"), "second");
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{outPath("Res/Boot.ani"), outPath("res/boot.ANI"), kBad,
                                        text::unpackCounts(2, 0, 0, 0), kDone}));
}

TEST_F(KeptFilesTest, AUsersFileSpeltAnotherWayIsKept) {
    fs::create_directories(out() / "Res");
    writeFile(outPath("Res/Boot.ANI"), "the user's edit");
    test::RecordingFrontEnd log;
    EXPECT_TRUE(unpack(imageWithHeader(imageBody({{"res\\boot.ani", "a"}})), log));
    const std::string kept = ".kept/" + stampFolder() + "/res/boot.ani";
    EXPECT_EQ(readFile(out() / kept), "the user's edit");
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{outPath("res/boot.ani"),
                                        text::keptModified(outPath("res/boot.ani"), outPath(kept)),
                                        kBad, text::unpackCounts(1, 0, 0, 1), kDone}));
}

}  // namespace
}  // namespace hxf
