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

TEST_F(KeptFilesTest, CaseBeyondAsciiIsCaseToo) {
    // Fullwidth, Greek and Cyrillic letters and Roman numerals, each capital then small (GBK).
    const struct {
        const char* capital;
        const char* small;
    } twins[] = {{"\xA3\xC1.txt", "\xA3\xE1.txt"},   // Ａ ａ
                 {"\xA6\xA1.txt", "\xA6\xC1.txt"},   // Α α
                 {"\xA7\xA7.txt", "\xA7\xD7.txt"},   // Ё ё
                 {"\xA2\xF1.txt", "\xA2\xA1.txt"}};  // Ⅰ ⅰ
    for (const auto& twin : twins) {
        SCOPED_TRACE(twin.capital);
        fs::remove_all(out());
        test::RecordingFrontEnd log;
        EXPECT_TRUE(unpack(
            imageWithHeader(imageBody({{twin.capital, "first"}, {twin.small, "second"}})), log));
        // The job's own earlier file is no edit: nothing is kept.
        EXPECT_FALSE(fs::exists(out() / ".kept"));
        EXPECT_EQ(log.lines().at(3), text::unpackCounts(2, 0, 0, 0));
    }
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
