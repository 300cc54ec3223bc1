// The records of names that unpack and verify keep: a hash is only a hint, confirmed by the
// entry's name read again, so names that share a hash (by chance, by a crafted flood, or all
// of them under the constant-hash seam) change no outcome and keep the work linear.
#include <gtest/gtest.h>

#include <algorithm>

#include "KeptFilesFixture.h"
#include "hxf/format/StoredName.h"
#include "hxf/image/ImageVerification.h"
#include "hxf/names/NameHashes.h"

namespace hxf {
namespace {

// 16 pairs of blocks; each pair leads 64-bit FNV-1a from one state to one state, so the
// 65,536 names that take one block of each pair share one FNV-1a hash.
constexpr const char* kPairs[16][2] = {
    {"d6en4z3i47mub", "morwdfd_eq4ca"}, {"_33qnkuo7jrvb", "p-caikez0lhqa"},
    {"3w7cos4r8ewja", "1-sjccild-faa"}, {"97acm2f97uvxb", "y58wt6e1e2g4a"},
    {"dbh5ld6sd3dza", "9spit9jtxgsjb"}, {"bxfn682_o3_1a", "ofnml36_74yoa"},
    {"w8tkmiw98l_sb", "qhwvjqie5ff4b"}, {"uei8-yprjw85a", "hed36p8eauetb"},
    {"zu4u80zhk9vqa", "k1qclfc5lb3va"}, {"o--0rdd9cvowb", "twd5cf-z4tyoa"},
    {"7_h6z9e056n8b", "0lmy7p-lq0gmb"}, {"jf5w1xrbx2hua", "lit663b3timlb"},
    {"jzmra3e14qx5b", "bbz47ate1bf_b"}, {"nihnr9bh5kh8a", "8mr-nwoln3z0b"},
    {"1z8mfk9djhmvb", "6rc1dhn7p5bfa"}, {"tnuugke8ng5da", "4pd_2p01vkxcb"},
};

std::string floodName(std::uint32_t i) {
    std::string name;
    for (int k = 0; k < 16; ++k) {
        name += kPairs[k][i >> k & 1u];
    }
    return name;
}

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

TEST(NameFlood, TheCraftedNamesShareOneFnvHash) {
    // The fixture of the flood below is what it says it is.
    EXPECT_EQ(fnv1a(floodName(0)), fnv1a(floodName(0xFFFF)));
    EXPECT_EQ(fnv1a(floodName(12345)), fnv1a(floodName(54321)));
    EXPECT_NE(floodName(12345), floodName(54321));
}

class NameRecordTest : public KeptFilesTest {};

TEST_F(NameRecordTest, UnderOneHashForAllUnpackStillKeepsTheEditAndCountsTheStrayFile) {
    const ConstantNameHash constant;
    fs::create_directories(out() / "res");
    writeFile(outPath("res/theme-b.bmp"), "the user's edit");
    writeFile(outPath("mine.txt"), "not in the image");
    const std::string bytes = imageWithHeader(imageBody({
        {"res\\theme-a.bmp", "a"},
        {"res\\theme-b.bmp", "b"},
        {"res\\theme-a.bmp", "a again"},  // this job's own file: replaced without keeping
    }));
    test::RecordingFrontEnd log;
    EXPECT_TRUE(unpack(bytes, log));
    const std::string kept = ".kept/" + stampFolder() + "/res/theme-b.bmp";
    EXPECT_EQ(readFile(outPath(kept)), "the user's edit");
    EXPECT_EQ(readFile(outPath("res/theme-b.bmp")), "b");
    EXPECT_EQ(readFile(outPath("res/theme-a.bmp")), "a again");
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        text::keptModified(outPath("res/theme-b.bmp"), outPath(kept))),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), text::filesNotInImage(1, out().string())),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), text::unpackCounts(3, 0, 0, 1)), lines.end());
}

const ImageCheck& checkNamed(const Verification& verification, const std::string& name) {
    const auto found =
        std::find_if(verification.checks.begin(), verification.checks.end(),
                     [&name](const ImageCheck& check) { return check.name == name; });
    EXPECT_NE(found, verification.checks.end()) << name;
    return *found;
}

TEST_F(NameRecordTest, UnderOneHashForAllVerifyTellsDistinctNamesFromRealTwins) {
    const ConstantNameHash constant;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 120; ++i) {
        entries.emplace_back("d" + std::to_string(i % 7) + "\\f" + std::to_string(i), "x");
    }
    writeFile(image(), imageWithHeader(imageBody(entries)));
    for (const bool windows : {false, true}) {
        const Verification clean = verifyImage(sys::File::openRead(image()), {}, {}, windows);
        EXPECT_EQ(checkNamed(clean, "duplicates").result, CheckResult::Passed) << windows;
        EXPECT_EQ(checkNamed(clean, "files").result, CheckResult::Passed) << windows;
    }
    entries.emplace_back("d3\\f10", "a real second file of one name");
    entries.emplace_back("d2\\f9\\x", "f9 is a file, not a folder");
    writeFile(image(), imageWithHeader(imageBody(entries)));
    const Verification twins = verifyImage(sys::File::openRead(image()), {}, {}, false);
    EXPECT_EQ(checkNamed(twins, "duplicates").found,
              "1 file replaces the file of an earlier entry");
    const ImageCheck& files = checkNamed(twins, "files");
    EXPECT_EQ(files.result, CheckResult::Failed);
    ASSERT_FALSE(files.details.empty());
    EXPECT_NE(files.details[0].find("d2/f9 is a file of an earlier entry"), std::string::npos)
        << files.details[0];
}

TEST_F(NameRecordTest, AFloodOfNamesOfOneFnvHashIsReadAgainOnlyAFewTimesAName) {
    constexpr std::uint32_t kNames = 65'536;
    std::string body;
    for (std::uint32_t i = 0; i < kNames; ++i) {
        body += test::entryBytes("flood\\" + floodName(i), "");
    }
    body += test::le32(0);
    writeFile(image(), imageWithHeader(body));

    std::uint64_t before = storedNameReads();
    const Verification verification =
        verifyImage(sys::File::openRead(image()), {}, {}, sys::fileNamesAreWindows());
    EXPECT_EQ(checkNamed(verification, "duplicates").result, CheckResult::Passed);
    EXPECT_LE(storedNameReads() - before, 20u * kNames);

    // Unpack writes a file a name: under wine each costs a few milliseconds, so fewer there.
#ifdef _WIN32
    constexpr std::uint32_t kFiles = 4'096;
#else
    constexpr std::uint32_t kFiles = kNames;
#endif
    body.clear();
    for (std::uint32_t i = 0; i < kFiles; ++i) {
        body += test::entryBytes("flood\\" + floodName(i), "");
    }
    body += test::le32(0);
    writeFile(image(), imageWithHeader(body));
    before = storedNameReads();
    test::RecordingFrontEnd log;
    TExtract worker;
    log.attach(worker);
    worker.FileName = image();
    worker.Resume();
    worker.WaitFor();
    EXPECT_TRUE(worker.succeeded());
    EXPECT_LE(storedNameReads() - before, 20u * kFiles);
    EXPECT_EQ(common::test::namesIn(out() / "flood").size(), kFiles);
}

// An entry below a chain of folders of its own: 190 folders, each a step of its own.
std::string chainName(int entry) {
    std::string name = std::to_string(entry);
    for (int level = 1; level < 190; ++level) {
        name += "\\d";
    }
    return name + "\\f";
}

TEST_F(NameRecordTest, VerifyFollowsAtMostItsLimitOfFoldersAndFilesAndStillGivesEveryVerdict) {
    const int entries = static_cast<int>(2'000'000 / 190) + 50;
    std::string body;
    for (int i = 0; i < entries; ++i) {
        body += test::entryBytes(chainName(i), "data");
    }
    body += test::le32(0);
    writeFile(image(), test::imageWithHeader(body));
    const Verification verification =
        verifyImage(sys::File::openRead(image()), {}, {}, sys::fileNamesAreWindows());
    const ImageCheck& files = checkNamed(verification, "files");
    EXPECT_EQ(files.result, CheckResult::Failed);
    EXPECT_EQ(files.found,
              "the image makes more than 2,000,000 folders and files; the rest was not checked");
    EXPECT_EQ(checkNamed(verification, "entries").result, CheckResult::Passed);
    EXPECT_EQ(checkNamed(verification, "duplicates").result, CheckResult::Passed);
    EXPECT_FALSE(verification.passed());
}

}  // namespace
}  // namespace hxf
