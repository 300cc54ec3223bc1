/*
 * Checks the model behind the workbench view: it opens an image file and answers questions about
 * its tree, entries, verdict, searches and pages. Most tests build an image from name and content
 * pairs with imageOf, let Opened write it to a temporary folder and open it, and then ask the
 * model. Entries are numbered from 0 in the order they were given, and the expected indexes rely
 * on that. One suite compares the tree with what a real TExtract run writes to disk. Others change
 * the file after opening, read while another thread opens, or stop an opening halfway.
 */
#include "hxf/workbench/OpenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../image/RandomImages.h"
#include "TestSupport.h"
#include "ani1/Ani1Layout.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/names/StatusText.h"
#include "sys/File.h"

namespace hxf::workbench {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// The order of the members matters, as they are initialised in it: path is built from dir, and
// model from path. They are destroyed the other way round, so the model goes before its folder.
struct Opened {
    test::TempDir dir;
    std::string path;
    OpenImage model;
    Outcome outcome;

    // Unless a test chooses, the name rules are those of the system it runs on. The model is
    // constructed before the file exists; only open() below needs it to be there.
    explicit Opened(const std::string& bytes, bool windowsNames = sys::fileNamesAreWindows())
        : path(dir / "fw.hxf"), model(path, {.windowsNames = windowsNames}) {
        test::writeFile(path, bytes);
        // Kept and not asserted here, so that each test can decide what it expects of the opening.
        outcome = model.open();
    }
};

std::string imageOf(const Files& files) {
    return test::imageWithHeader(test::imageBody(files));
}

// Every file of the tree that unpack writes, by its path ('/' between names), with the
// number of bytes unpack writes into it.
void writtenBelow(const OpenImage& model, const TreeNode& folder, const std::string& prefix,
                  std::map<std::string, std::uint64_t>& files) {
    // Walks depth first and carries the path down in `prefix`, so "b" within "sub" is recorded as
    // "sub/b". Entries with another fate than Written, such as refused ones, are in the tree but
    // left out of the map.
    for (std::size_t i = 0; i < model.childCount(folder); ++i) {
        const TreeNode node = model.child(folder, i);
        const std::string path = prefix + model.nameOf(node);
        if (!node.file) {
            writtenBelow(model, node, path + "/", files);
            continue;
        }
        const EntryInfo entry = model.entry(model.entryOf(node));
        if (entry.fate == Fate::Written) {
            // emplace does not overwrite, so a second node with the same path shows up as a
            // failure instead of vanishing in the map.
            EXPECT_TRUE(files.emplace(path, entry.present).second) << path << " twice";
        }
    }
}

// The other half of the comparison: unpacks the same image for real in a folder of its own and
// measures the files found below out_hxf. The keys have the same form as those of writtenBelow, so
// the two maps can be compared as they are.
std::map<std::string, std::uint64_t> unpacked(const std::string& image, bool windowsNames) {
    test::TempDir dir;
    test::writeFile(dir / "fw.hxf", image);
    TExtract worker;
    worker.FileName = dir / "fw.hxf";
    worker.setWindowsNames(windowsNames);
    // The name and the rules must be set before this starts the worker, and WaitFor must return
    // before the folder is listed, or files still being written would be missed.
    worker.Resume();
    worker.WaitFor();
    std::map<std::string, std::uint64_t> files;
    for (const std::string& file : test::listFiles(dir.path() / "out_hxf")) {
        files.emplace(file, test::readFile(dir / ("out_hxf/" + file)).size());
    }
    return files;
}

// The parameter is windowsNames: true for the Windows name rules, false for the POSIX ones.
class WorkbenchTreeMatchesUnpack : public ::testing::TestWithParam<bool> {};

// The files the tree says unpack writes are the files it writes, with their lengths, and
// every entry but those a later one replaces has its place in the tree.
TEST_P(WorkbenchTreeMatchesUnpack, OverGeneratedImages) {
    const bool windows = GetParam();
    if (!windows && sys::fileNamesAreWindows()) {
        GTEST_SKIP() << "the POSIX rules would write into devices here";
    }
    // The seed is fixed, so the generator starts from the same state in every run, and the round
    // number in the trace leads back to a failing image.
    std::mt19937 random(20240601);
    for (int round = 0; round < 200; ++round) {
        const std::string image = test::randomImage(random);
        SCOPED_TRACE("round " + std::to_string(round));
        const Opened opened(image, windows);
        // Generated images may be damaged, yet the model must be ready after opening each of them.
        ASSERT_TRUE(opened.model.ready());
        std::map<std::string, std::uint64_t> shown;
        writtenBelow(opened.model, opened.model.root(), "", shown);
        // Comparing whole maps catches both directions: a file shown but not written, and a file
        // written but not shown.
        EXPECT_EQ(shown, unpacked(image, windows));
        // Now from the entries to the tree: the path to an entry must end in a node that leads
        // back to the same entry. A replaced entry has no node, so its path is empty.
        for (std::uint32_t i = 0; i < opened.model.entriesSoFar(); ++i) {
            const std::vector<TreeNode> path = opened.model.pathTo(i);
            if (opened.model.entry(i).fate == Fate::Replaced) {
                EXPECT_TRUE(path.empty());
            } else {
                ASSERT_FALSE(path.empty()) << "entry " << i;
                EXPECT_EQ(opened.model.entryOf(path.back()), i);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(NameRules, WorkbenchTreeMatchesUnpack, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& rules) {
                             // Becomes the last part of the test's name, so it may hold only
                             // letters and digits.
                             return rules.param ? "Windows" : "Posix";
                         });

TEST(WorkbenchTree, FoldersHoldTheirChildrenAndTwinsShowOnce) {
    const Opened opened(imageOf(
        {{"sub\\b", "1"}, {"a", "22"}, {"sub\\deep\\c", "333"}, {"a", "4444"}, {"..\\up", "5"}}));
    const OpenImage& model = opened.model;
    const TreeNode root = model.root();
    ASSERT_EQ(model.childCount(root), 3u);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 3; ++i) {
        names.push_back(model.nameOf(model.child(root, i)));
    }
    // The children come in order of name and not of entry: "sub" was stored first but follows "a".
    EXPECT_EQ(names, (std::vector<std::string>{"a", "sub", "up"}));
    // The later "a" is shown; it names the earlier, which names it back.
    const EntryInfo kept = model.entry(model.entryOf(model.child(root, 0)));
    EXPECT_EQ(kept.index, 3u);
    EXPECT_EQ(kept.twin, 1u);
    EXPECT_EQ(model.entry(1).fate, Fate::Replaced);
    EXPECT_EQ(model.entry(1).twin, 3u);
    const TreeNode sub = model.child(root, 1);
    EXPECT_FALSE(sub.file);
    ASSERT_EQ(model.childCount(sub), 2u);
    EXPECT_EQ(model.nameOf(model.child(sub, 0)), "b");
    EXPECT_EQ(model.nameOf(model.child(sub, 1)), "deep");
    EXPECT_EQ(model.entry(model.entryOf(model.child(model.child(sub, 1), 0))).path, "sub/deep/c");
    // A name unpack refuses is there, with unpack's line.
    const EntryInfo refused = model.entry(model.entryOf(model.child(root, 2)));
    EXPECT_EQ(refused.fate, Fate::Refused);
    EXPECT_EQ(refused.reason, hxf::text::nameRefused("..\\up"));
    // One node for each name on the way down: "sub", "deep" and "c". The root is not counted.
    EXPECT_EQ(model.pathTo(2).size(), 3u);
}

// Of the GBK bytes of 中文, of 中 in UTF-8, and of a name that is no GBK.
TEST(WorkbenchTree, NamesAreDecodedAsUnpackDecodesThem) {
    // 0x5C is the backslash, so the second name splits into two parts of one byte each. Neither is
    // valid GBK, and both must come through as the raw bytes they were.
    const Opened opened(imageOf({{"\xD6\xD0\\\xCE\xC4.txt", "x"}, {"\xFF\x5C\xFE", "y"}}));
    const EntryInfo gbk = opened.model.entry(0);
    EXPECT_EQ(gbk.path, "中/文.txt");
    EXPECT_EQ(gbk.storedName, "中\\文.txt");
    // Bytes outside ASCII are spelled as \x and two hex digits, while the separator stays a single
    // backslash. The two backslashes before "xce" are thus the separator and the start of the next
    // byte.
    EXPECT_EQ(gbk.storedBytes, "\\xd6\\xd0\\\\xce\\xc4.txt");
    EXPECT_EQ(opened.model.entry(1).path, "\xFF/\xFE");
    EXPECT_EQ(opened.model.nameOf(opened.model.child(opened.model.root(), 1)), "\xFF");
}

// Sets only the magic and the announced count and leaves the other fields 0, which is enough for
// the kind tests: they count frames and do not judge the fields. `extra` appends bytes that are
// too few for another frame.
std::string animation(std::uint32_t announced, std::uint32_t frames, std::size_t extra = 0) {
    std::string bytes(ani1::kHeaderSize + frames * ani1::kFrameRecordSize + extra, '\0');
    bytes.replace(0, 4, "ANI1");
    bytes.replace(ani1::kFrameCountOffset, 4, test::le32(announced));
    return bytes;
}

std::string bmp(std::int32_t width, std::int32_t height, std::uint16_t bits) {
    std::string bytes(54, '\0');
    // Rounds a row up to a multiple of 4 bytes. 3 pixels of 24 bits are 9 bytes, (9 + 3) / 4 * 4 =
    // 12, and 2 such rows make 24 bytes of pixels and a file of 78. The width must not be negative
    // here.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * bits / 8 + 3) / 4 * 4;
    const std::uint32_t pixels = rowBytes * static_cast<std::uint32_t>(std::abs(height));
    bytes.replace(0, 2, "BM");
    bytes.replace(2, 4, test::le32(54 + pixels));
    bytes.replace(10, 4, test::le32(54));
    bytes.replace(14, 4, test::le32(40));
    bytes.replace(18, 4, test::le32(static_cast<std::uint32_t>(width)));
    bytes.replace(22, 4, test::le32(static_cast<std::uint32_t>(height)));
    bytes[26] = 1;
    bytes[28] = static_cast<char>(bits);
    return bytes + std::string(pixels, '\x7F');
}

TEST(WorkbenchKinds, AreToldByTheFirstBytes) {
    struct Case {
        std::string data;
        std::string english;
        std::string chinese;
    };
    // Literals given without a length end at their first zero byte, so the PNG row is the bare
    // 8-byte signature. The row for "data" begins with a zero byte and would be empty without its
    // explicit length of 4.
    const std::vector<Case> cases = {
        {animation(2, 2), "ANI1 animation, 2 frames", "ANI1动画,2帧"},
        {animation(3, 1, 100), "ANI1 animation, cut: 1 whole frames of 3",
         "ANI1动画,不完整:3帧中1帧完整"},
        {bmp(3, 2, 24), "BMP 3 × 2, 24 bits", "BMP 3 × 2, 24 bits"},
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR", "PNG picture", "PNG图片"},
        {"GIF89a\x01\0\x01\0", "GIF picture", "GIF图片"},
        {"\xD6\xD0\xCE\xC4 \xB2\xE2\xCA\xD4\n", "GBK text", "GBK文本"},
        {"\xE4\xB8\xAD\xE6\x96\x87 text\n", "UTF-8 text", "UTF-8文本"},
        {"plain words\r\n", "text", "文本"},
        {std::string("\x00\x01\x02\xFF", 4), "data", "数据"},
        {"", "empty", "空"},
    };
    Files files;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The names differ, so no entry replaces another and entry i is always case i.
        files.emplace_back("f" + std::to_string(i), cases[i].data);
    }
    const Opened opened(imageOf(files));
    ASSERT_EQ(opened.model.entriesSoFar(), cases.size());
    for (std::uint32_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(opened.model.entry(i).kindText, cases[i].english) << "entry " << i;
        // kindText is in English; the Chinese wording is made from the same kind by describe, so
        // this also checks that the kind carries the numbers both texts need.
        EXPECT_EQ(describe(opened.model.entry(i).kind, Language::Chinese), cases[i].chinese);
    }
}

// An image whose end cuts an animation counts the frames it still holds.
TEST(WorkbenchKinds, AnAnimationTheImageCutsCountsTheFramesLeft) {
    std::string image = imageOf({{"boot.ani", animation(3, 3)}});
    // Takes away the last frame record and a few bytes of the one before it. Of the 3 frames only
    // the first is then whole, although the header still announces 3.
    image.resize(image.size() - 4 - ani1::kFrameRecordSize - 10);
    const Opened opened(image);
    EXPECT_EQ(opened.model.entry(0).kindText, "ANI1 animation, cut: 1 whole frames of 3");
}

std::string withBadChecksum(std::string image) {
    // Flipping one bit changes the byte whatever it was, so the stored checksum is sure to differ
    // from the right one.
    image[hxf::kChecksumOffset] = static_cast<char>(image[hxf::kChecksumOffset] ^ 1);
    return image;
}

TEST(WorkbenchVerdict, NamesTheChecksAndLinksTheirEntries) {
    struct Case {
        std::string image;
        bool sound;
        std::string english;
        std::string chinese;
        std::string linkedCheck;  // whose entries are `linked`
        std::vector<std::uint32_t> linked;
    };
    // The three cases are a sound image, one with a warning and one with failures. A warning
    // leaves the image sound: the twin "a" is named, and the entry linked is the later one, 2. In
    // the last case two checks fail at once, and the line names them in order.
    const std::vector<Case> cases = {
        {imageOf({{"a", "xyz"}, {"sub\\b", "hello"}}),
         true,
         "Sound: all 11 checks passed",
         "映像完好:11项检查全部通过",
         "files",
         {}},
        {imageOf({{"a", "1"}, {"b", "2"}, {"a", "3"}}),
         true,
         "Sound, with 1 warning: duplicates",
         "映像完好,有1项警告:重复",
         "duplicates",
         {2}},
        {withBadChecksum(imageOf({{"ok", "1"}, {"..\\up", "2"}})),
         false,
         "Not sound: 2 of 11 checks failed: image checksum, entry names",
         "映像有问题:11项检查中2项未通过:映像校验和、条目名称",
         "entry names",
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        const Opened opened(c.image);
        const Verdict english = opened.model.verdict(Language::English);
        EXPECT_EQ(english.sound, c.sound);
        EXPECT_EQ(english.line, c.english);
        EXPECT_EQ(english.note,
                  "Checks the image's structure only; make sure it is firmware for your player");
        const Verdict chinese = opened.model.verdict(Language::Chinese);
        EXPECT_EQ(chinese.line, c.chinese);
        EXPECT_EQ(chinese.note, "只检查映像结构;请确认它是适合你的播放器的固件");
        // The same number as in the lines above, where "all 11 checks" and "2 of 11" count these
        // checks.
        ASSERT_EQ(english.checks.size(), 11u);
        for (const CheckLine& line : english.checks) {
            // The names in the cases are the English ones, so the entries are looked up in the
            // English verdict.
            if (line.check.name == c.linkedCheck) {
                EXPECT_EQ(line.entries, c.linked);
            }
        }
    }
}

TEST(WorkbenchFind, GoesEitherWayWrapsAndIgnoresAsciiCase) {
    const Opened opened(imageOf({{"Music\\Song.mp3", "1"},
                                 {"other.bin", "2"},
                                 {"music\\readme.TXT", "3"},
                                 {"boot.ani", "4"}}));
    // `from` is the entry the search leaves, or kNoEntry to begin at the first entry going forward
    // and at the last going backward. The searched path uses '/', so "music/" finds entries 0 and
    // 2 but not their stored backslashes.
    struct Case {
        std::string text;
        std::uint32_t from;
        Direction direction;
        std::uint32_t found;
    };
    // The starting entry is tried last, after the wrap: "boot" from 3 finds 3 again because no
    // other entry matches. An empty text finds nothing instead of everything.
    const std::vector<Case> cases = {
        {"music/", kNoEntry, Direction::Forward, 0},  {"MUSIC/", 0, Direction::Forward, 2},
        {"music/", 2, Direction::Forward, 0},   // wraps
        {"music/", 0, Direction::Backward, 2},  // wraps
        {"music/", kNoEntry, Direction::Backward, 2}, {"readme.txt", 3, Direction::Backward, 2},
        {"boot", 3, Direction::Forward, 3},  // itself, the only one
        {"nothing", 0, Direction::Forward, kNoEntry}, {"", 0, Direction::Forward, kNoEntry},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opened.model.findNext(c.text, c.from, c.direction), c.found)
            << c.text << " from " << c.from;
    }
}

TEST(WorkbenchPages, ReadTextAndHexOfAnEntry) {
    // "gbk.txt" holds 4 bytes for two characters and 3 for " ok", 7 in all. "bin" holds 5 + 16 =
    // 21 bytes, which makes one full row of 16 and one of 5.
    const Opened opened(
        imageOf({{"gbk.txt", "\xD6\xD0\xCE\xC4 ok"},
                 {"bin", std::string("AB\x00\x7F\xFF", 5) + std::string(16, 'z')}}));
    const TextPage whole = opened.model.readText(0, 0, 100);
    EXPECT_EQ(whole.status, PageStatus::Read);
    EXPECT_EQ(whole.text, "中文 ok");
    EXPECT_EQ(whole.bytes, 7u);
    // A page that ends inside a character leaves it to the next.
    const TextPage part = opened.model.readText(0, 0, 3);
    EXPECT_EQ(part.text, "中");
    // `bytes` counts what was used of the file and not what was asked for, so a view that adds it
    // to its offset continues at byte 2, at the start of the next character.
    EXPECT_EQ(part.bytes, 2u);
    // Offset 7 is the end of the entry, and reading there gives an empty text.
    EXPECT_EQ(opened.model.readText(0, 7, 10).text, "");
    const HexPage hex = opened.model.readHex(1, 0, 4);
    ASSERT_EQ(hex.status, PageStatus::Read);
    // Four rows were asked for, but the entry ends within the second.
    ASSERT_EQ(hex.rows.size(), 2u);
    EXPECT_EQ(hex.rows[0].offset, 0u);
    EXPECT_EQ(hex.rows[0].hex, "41 42 00 7f ff 7a 7a 7a 7a 7a 7a 7a 7a 7a 7a 7a");
    // The bytes 00, 7f and ff have no printable ASCII form and appear as dots, so the column keeps
    // one character for each byte.
    EXPECT_EQ(hex.rows[0].ascii, "AB...zzzzzzzzzzz");
    EXPECT_EQ(hex.rows[1].offset, 16u);
    EXPECT_EQ(hex.rows[1].hex, "7a 7a 7a 7a 7a");
    EXPECT_EQ(opened.model.readHex(1, 16, 1).rows.size(), 1u);
}

// Each way another program changes the image is noticed by stillTheSame and by every page.
TEST(WorkbenchPages, AFileChangedOnDiskIsNoticed) {
    const std::string image = imageOf({{"a.txt", "hello"}});
    struct Case {
        const char* name;
        // A plain function pointer, which a lambda converts to only if it captures nothing; the
        // path and the bytes are therefore passed in.
        void (*change)(const std::string& path, const std::string& image);
    };
    const Case cases[] = {
        {"rewritten", [](const std::string& path,
                         const std::string& bytes) { test::writeFile(path, bytes + "x"); }},
        {"replaced by rename",
         [](const std::string& path, const std::string& bytes) {
             // The new file has the very same bytes, so neither its content nor its length gives
             // the change away; it is another file under the old name.
             test::writeFile(path + ".new", bytes);
             std::filesystem::rename(test::pathOf(path + ".new"), test::pathOf(path));
         }},
        {"touched",
         [](const std::string& path, const std::string&) {
             const auto file = test::pathOf(path);
             // Content and length stay as they were. A whole hour is more than any rounding of
             // file times could hide.
             std::filesystem::last_write_time(
                 file, std::filesystem::last_write_time(file) + std::chrono::hours(1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Opened opened(image);
        // Both calls must succeed before the change, or the failures expected after it would prove
        // nothing.
        ASSERT_TRUE(opened.model.stillTheSame());
        ASSERT_EQ(opened.model.readText(0, 0, 10).text, "hello");
        c.change(opened.path, image);
        EXPECT_FALSE(opened.model.stillTheSame());
        const TextPage text = opened.model.readText(0, 0, 10);
        EXPECT_EQ(text.status, PageStatus::ChangedOnDisk);
        EXPECT_EQ(text.message, "fw.hxf was changed on disk by another program");
        // The page must bring no text along with the status, even where the bytes on disk are
        // still the same.
        EXPECT_EQ(text.text, "");
        EXPECT_EQ(opened.model.readHex(0, 0, 1).status, PageStatus::ChangedOnDisk);
        EXPECT_EQ(opened.model.changedOnDiskLine(Language::Chinese), "fw.hxf已被其他程序更改");
    }
}

TEST(WorkbenchOpen, HoldsNoHandleAfterwards) {
    Opened opened(imageOf({{"a", "1"}}));
    ASSERT_TRUE(opened.outcome.isDone());
    // Another job may take the image, and it may be renamed and deleted.
    sys::File other = sys::File::openRead(opened.path);
    EXPECT_TRUE(other.tryLockExclusive());
    // The test's own handle must go first, or it could itself stand in the way of the rename
    // below.
    other = sys::File();
    std::error_code error;
    std::filesystem::rename(test::pathOf(opened.path), test::pathOf(opened.path + ".old"), error);
    EXPECT_FALSE(error) << error.message();
    std::filesystem::remove(test::pathOf(opened.path + ".old"), error);
    EXPECT_FALSE(error) << error.message();
    // A file that is gone counts as changed.
    EXPECT_FALSE(opened.model.stillTheSame());
}

TEST(WorkbenchOpen, WhatIsNoImageFileGivesTheErrorAndNoModel) {
    test::TempDir dir;
    std::filesystem::create_directory(test::pathOf(dir / "folder.hxf"));
    for (const std::string& path : {dir / "missing.hxf", dir / "folder.hxf"}) {
        OpenImage model(path);
        const Outcome outcome = model.open();
        EXPECT_EQ(outcome.ending(), Ending::Failed);
        ASSERT_TRUE(outcome.error().has_value());
        // The error names the path exactly as it was given to the model.
        EXPECT_EQ(outcome.error()->path(), path);
        EXPECT_FALSE(outcome.error()->reason().empty());
        EXPECT_FALSE(model.ready());
        EXPECT_EQ(model.entriesSoFar(), 0u);
        // A failed opening leaves a model that can still be asked: it has no entries, and its root
        // has no children.
        EXPECT_EQ(model.childCount(model.root()), 0u);
    }
}

// The view's worker opens the image while the view reads what is there so far.
TEST(WorkbenchOpen, TheEntriesCanBeReadWhileTheyAreRead) {
    Files files;
    for (int i = 0; i < 20'000; ++i) {
        files.emplace_back("d" + std::to_string(i % 7) + "\\f" + std::to_string(i), "x");
    }
    test::TempDir dir;
    test::writeFile(dir / "fw.hxf", imageOf(files));
    OpenImage model(dir / "fw.hxf");
    // Only the worker writes to it, and the test reads it after join, so it needs no lock.
    std::vector<std::string> seen;  // from the progress callback, which a view may read in
    std::atomic<bool> finished{false};
    std::thread worker([&model, &seen, &finished] {
        model.open([&model, &seen](std::uint64_t entries) {
            // The newest entry must be readable inside the callback, so the callback may not be
            // called while the model holds a lock that entry() needs.
            seen.push_back(model.entry(static_cast<std::uint32_t>(entries - 1)).path);
        });
        // Set after open has returned, so the loop below reads during the whole opening.
        finished = true;
    });
    std::uint64_t last = 0;
    while (!finished) {
        const std::uint64_t now = model.entriesSoFar();
        // The count may stand still between two looks but must not go back.
        EXPECT_GE(now, last);
        if (now > 0) {
            // An entry that is counted must be complete. The last one counted is the one most
            // likely to be caught half written, so this is the one compared.
            EXPECT_EQ(model.entry(static_cast<std::uint32_t>(now - 1)).path,
                      "d" + std::to_string((now - 1) % 7) + "/f" + std::to_string(now - 1));
        }
        last = now;
    }
    worker.join();
    ASSERT_TRUE(model.ready());
    ASSERT_GE(seen.size(), 2u);
    // The first report comes after 4,096 entries, and the newest is then number 4095; 4095 % 7 is
    // 0, so its path is "d0/f4095". The last report comes at the end, with entry 19999, which is
    // in "d0" too.
    EXPECT_EQ(seen.front(), "d" + std::to_string(4095 % 7) + "/f4095");
    EXPECT_EQ(seen.back(), "d" + std::to_string(19'999 % 7) + "/f19999");
    EXPECT_EQ(model.childCount(model.root()), 7u);
}

// Where file names follow the Windows rules, names that differ only in case are one file.
TEST(WorkbenchTree, CaseTwinsAreOneFileWhereNamesFollowTheWindowsRules) {
    const std::string image = imageOf({{"Res\\Boot.ani", "1"}, {"res\\boot.ANI", "22"}});
    for (const bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "Windows" : "POSIX");
        const Opened opened(image, windows);
        const OpenImage& model = opened.model;
        // The folders differ only in case as well: the Windows rules fold "Res" and "res" into
        // one, and the POSIX rules keep both.
        ASSERT_EQ(model.childCount(model.root()), windows ? 1u : 2u);
        if (windows) {
            EXPECT_EQ(model.entry(0).fate, Fate::Replaced);
            EXPECT_EQ(model.entry(0).twin, 1u);
            const TreeNode folder = model.child(model.root(), 0);
            ASSERT_EQ(model.childCount(folder), 1u);
            // The one file left is entry 1, the later of the two, as with twins of equal spelling.
            EXPECT_EQ(model.entryOf(model.child(folder, 0)), 1u);
        } else {
            EXPECT_EQ(model.entry(0).fate, Fate::Written);
            EXPECT_EQ(model.entry(1).twin, kNoEntry);
        }
    }
}

TEST(WorkbenchOpen, TellsProgressAndStopsBetweenEntries) {
    Files files;
    for (int i = 0; i < 10'000; ++i) {
        files.emplace_back("f" + std::to_string(i), "x");
    }
    test::TempDir dir;
    test::writeFile(dir / "fw.hxf", imageOf(files));
    OpenImage model(dir / "fw.hxf");
    std::vector<std::uint64_t> told;
    EXPECT_TRUE(model.open([&told](std::uint64_t entries) { told.push_back(entries); }).isDone());
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    // The total is told at the end, even though 10,000 is no multiple of the 4,096 entries between
    // reports.
    EXPECT_EQ(told.back(), 10'000u);
    // Stopped after 5,000 entries: what was read so far is there, the tree is not.
    const Outcome stopped = model.reload({}, [&model] { return model.entriesSoFar() >= 5'000; });
    EXPECT_EQ(stopped.ending(), Ending::Stopped);
    // Exactly 5,000, with none read beyond it, so the stop callback must be asked between single
    // entries and not just when progress is told.
    EXPECT_EQ(model.entriesSoFar(), 5'000u);
    EXPECT_EQ(model.entry(4'999).path, "f4999");
    EXPECT_FALSE(model.ready());
    // A stopped model can be loaded again; it starts over, and the 5,000 entries from before are
    // not counted twice.
    EXPECT_TRUE(model.reload().isDone());
    EXPECT_EQ(model.childCount(model.root()), 10'000u);
}

}  // namespace
}  // namespace hxf::workbench
