/*
 * Checks editImage, which replaces, removes or adds one entry of a firmware image, by comparing
 * whole files byte for byte. The first test takes unpack, a change on disk and repack as the
 * measure: RandomTree supplies the files and the edit, and the edited image must equal the
 * repacked one. The later tests are tables of small images built in memory, covering refusals, the
 * place of a new entry, bytes that must survive, stopping, the kind of data, and how names are
 * resolved, matched and hinted at. Cases that share a temporary folder write the image afresh
 * before an edit, so one case does not feed the next.
 */
#include "hxf/image/ImageEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "TestSupport.h"
#include "hxf/image/ImageDiff.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/jobs/TPackage.h"
#include "hxf/names/EntryName.h"
#include "names/AsciiCase.h"
#include "sys/File.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;
using test::imageBody;
using test::imageWithHeader;
using test::readFile;
using test::writeFile;

// Runs a job to its end on its own thread. FatalException may be read only after WaitFor, when the
// thread has finished. A failing ASSERT here returns from this helper and not from the test, so
// callers go on to check succeeded() themselves.
void runWorker(TThread& worker) {
    worker.Resume();
    worker.WaitFor();
    ASSERT_EQ(worker.FatalException(), nullptr);
}

// A new image; with no files, repack still writes one but says that it holds nothing.
void repack(const std::string& target, const test::RecordingFrontEnd& log, bool anyFiles = true) {
    // The worker is told only the target path. Callers put the files to pack in a folder named
    // in_hxf beside that target, so a second tree needs a parent folder of its own.
    TPackage worker;
    log.attach(worker);
    worker.FileName = target;
    runWorker(worker);
    ASSERT_EQ(worker.succeeded(), anyFiles) << target << "\n"
                                            << [&log] {
                                                   // The lambda runs only when the assertion fails, as
                                                   // gtest evaluates the streamed message in that case
                                                   // alone. The job's log then explains the failure.
                                                   std::string all;
                                                   for (auto& l : log.lines())
                                                       all += l + "\n";
                                                   return all;
                                               }();
}

// The key under which RandomTree files a path. Storing and looking up must go through this same
// function, or a twin in another case would go unnoticed.
std::string folded(const std::string& path) {
    return names::asciiLowered(path);
}

// Random trees of files as people make them: ASCII of both cases, digits, the underscore
// and GBK characters (one with 0x5C as its second byte), nested up to three folders deep.
// Names that begin with a dot, and names equal under ASCII case folding, are left out:
// where repack puts them depends on the system's listing order.
class RandomTree {
public:
    // The seed alone drives the shape of the tree, the data and the choice of edit, so the seed
    // shown in a failure's trace is enough to run that case again.
    explicit RandomTree(unsigned seed) : m_random(seed) {}

    // A path not yet taken whose folders and file fit the tree; empty if none was found.
    std::string newPath() {
        // A candidate that clashes with the tree is thrown away whole and drawn anew, up to 100
        // times. The caller must expect an empty result: the test skips such a file while filling
        // the tree, and asserts that the name for an edit is not empty.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::vector<std::string> parts;
            // Gives 0 to 3 folders above the file, so files at the top level occur as well.
            const int depth = static_cast<int>(m_random() % 4);
            for (int level = 0; level < depth; ++level) {
                parts.push_back(kFolders[m_random() % std::size(kFolders)]);
            }
            parts.push_back(piece() + (m_random() % 2 ? ".bin" : ""));
            if (fits(parts)) {
                std::string path;
                for (std::size_t i = 0; i < parts.size(); ++i) {
                    path += (i ? "/" : "") + parts[i];
                    // Records each leading part of the path, with true for a folder. For
                    // data/a.bin that is "data" as a folder and "data/a.bin" as a file. Writing a
                    // folder that is already there changes nothing, because fits() has made sure
                    // that it has the same spelling and is a folder.
                    m_taken[folded(path)] = {path, i + 1 < parts.size()};
                }
                m_files.push_back(path);
                return path;
            }
        }
        return {};
    }

    std::string data() {
        // The length is 0 to 2999 bytes, so empty files are among the cases; replacing one empty
        // file by another is then an edit that changes no data.
        std::string bytes(m_random() % 3000, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(m_random());
        }
        return bytes;
    }

    // Needs at least one file, or the remainder would divide by zero. The test meets this because
    // the first newPath() call finds an empty tree, where the first candidate fits.
    std::string anyFile() { return m_files[m_random() % m_files.size()]; }
    void forget(const std::string& path) {
        m_files.erase(std::find(m_files.begin(), m_files.end(), path));
        m_taken.erase(folded(path));
    }
    unsigned pick(unsigned count) { return static_cast<unsigned>(m_random() % count); }

private:
    // 昞 stands in both tables, so a file and a folder can want the same path; fits() turns the
    // later one away.
    static constexpr const char* kFolders[] = {"data", "Data2", "res", "_sys", "中文", "昞"};
    static constexpr const char* kPieces[] = {"a", "B", "c", "Z", "_", "0", "9", "中", "昞", "测"};

    std::string piece() {
        std::string name;
        const unsigned length = 1 + static_cast<unsigned>(m_random() % 4);
        for (unsigned i = 0; i < length; ++i) {
            name += kPieces[m_random() % std::size(kPieces)];
        }
        return name;
    }

    // Walks the path from its first folder down to the file. A part that is already known is
    // acceptable only as a folder, spelt the same way, with more parts after it; the full path
    // itself must be new.
    bool fits(const std::vector<std::string>& parts) const {
        std::string path;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            path += (i ? "/" : "") + parts[i];
            const auto taken = m_taken.find(folded(path));
            if (taken != m_taken.end() &&
                (taken->second.first != path || !taken->second.second || i + 1 == parts.size())) {
                return false;  // a case-folded twin, a file in a folder's place, or the reverse
            }
        }
        return true;
    }

    std::mt19937 m_random;
    std::map<std::string, std::pair<std::string, bool>> m_taken;  // folded -> path, folder
    std::vector<std::string> m_files;
};

// Turns a path with slashes into the bytes that an image stores. diffImages reports names in that
// form, so expected names have to pass through here before they are compared.
std::string storedName(const std::string& path) {
    return encodeEntryName(path).value();
}

// The edit in place and the long way round must give identical bytes. That ties editImage to the
// order, the names and the header that repack writes, without spelling any of them out here.
TEST(ImageEdit, GivesTheBytesOfUnpackChangeAndRepack) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        test::TempDir dir;
        test::RecordingFrontEnd log;
        RandomTree tree(seed);
        const unsigned files = 1 + tree.pick(12);
        for (unsigned i = 0; i < files; ++i) {
            const std::string path = tree.newPath();
            if (!path.empty()) {
                const fs::path file = dir.path() / "in_hxf" / test::pathOf(path);
                fs::create_directories(file.parent_path());
                writeFile(file, tree.data());
            }
        }
        const std::string image = dir / "fw.hxf";
        repack(image, log);
        const std::string before = readFile(image);

        // The way round: unpack, the change on disk, repack.
        fs::create_directory(dir.path() / "other");
        // Unpacks into a second tree under other/, so that the change on disk and the second
        // repack leave both fw.hxf and the first in_hxf as they were. The first in_hxf is needed
        // again below for the old data.
        TExtract unpack;
        log.attach(unpack);
        unpack.FileName = image;
        unpack.setOutputFolder(dir / "other/in_hxf");
        runWorker(unpack);
        ASSERT_TRUE(unpack.succeeded());

        ImageEdit edit;
        edit.image = image;
        edit.file = dir / "new-data";
        writeFile(edit.file, tree.data());
        // pick(3) gives 0, 1 or 2, taken here as values of EditKind. A further kind would not be
        // drawn until this number grows.
        edit.kind = static_cast<EditKind>(tree.pick(3));
        // The new name comes from the same tree, so it clashes with no file or folder already
        // there. The other two kinds need a name that exists.
        edit.name = edit.kind == EditKind::Add ? tree.newPath() : tree.anyFile();
        ASSERT_FALSE(edit.name.empty());
        const fs::path onDisk = dir.path() / "other/in_hxf" / test::pathOf(edit.name);
        // Removing the last file of a folder leaves the empty folder on disk. The comparison with
        // the edited image therefore also requires that repack stores nothing for an empty folder.
        if (edit.kind == EditKind::Remove) {
            fs::remove(onDisk);
        } else {
            fs::create_directories(onDisk.parent_path());
            // Not fs::copy_file: mingw's takes any two files for one (no inode numbers) and
            // refuses.
            writeFile(onDisk, readFile(edit.file));
        }
        // When the edit removes the only file, the folder is empty and the job is expected to
        // report no success, yet the image it writes is still compared.
        repack(dir / "other/fw.hxf", log, !test::listFiles(dir.path() / "other/in_hxf").empty());

        SCOPED_TRACE(edit.name);

        editImage(edit);
        const std::string after = readFile(image);
        EXPECT_TRUE(after == readFile(dir / "other/fw.hxf"));

        // The edit wrote over fw.hxf, so the bytes saved earlier go to a file of their own for the
        // comparison. It must find exactly the one entry that was edited, and the rest in the same
        // order.
        writeFile(dir / "before.hxf", before);
        const ImageDifference difference =
            diffImages(sys::File::openRead(dir / "before.hxf"), sys::File::openRead(image));
        const auto names = [](const std::vector<DiffEntry>& entries) {
            std::vector<std::string> result;
            for (const DiffEntry& entry : entries) {
                result.push_back(entry.name);
            }
            return result;
        };
        std::vector<std::string> changed;
        for (const ChangedEntry& entry : difference.changed) {
            changed.push_back(entry.first.name);
        }
        // Both arms of the conditionals below need one type, hence decltype(one){} for an empty
        // list. The old data are read from the first in_hxf, which the change on disk did not
        // touch.
        const std::vector<std::string> one{storedName(edit.name)};
        // Data replaced by the same bytes (two empty files, say) are no change.
        const bool changedData = edit.kind == EditKind::Replace &&
                                 readFile(edit.file) != readFile(dir / ("in_hxf/" + edit.name));
        EXPECT_EQ(names(difference.added), edit.kind == EditKind::Add ? one : decltype(one){});
        EXPECT_EQ(names(difference.removed), edit.kind == EditKind::Remove ? one : decltype(one){});
        EXPECT_EQ(changed, changedData ? one : decltype(one){});
        EXPECT_FALSE(difference.reordered);
    }
}

}  // namespace
}  // namespace hxf

namespace hxf {
namespace {

// The name d is stored twice, so neither replace nor remove can tell which one is meant. Because
// b\c exists, b is already a folder, and because a is a file, a/x would need it to be a folder
// too. The 401 letters are one byte over the limit of 400.
TEST(ImageEdit, RefusedChangesLeaveTheImageAsItWas) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    const std::string bytes =
        imageWithHeader(imageBody({{"a", "1"}, {"b\\c", "2"}, {"d", "3"}, {"d", "4"}}));
    writeFile(dir / "data", "new");
    fs::create_directory(dir.path() / "folder");
    const struct {
        EditKind kind;
        std::string name;
        std::string file;
        std::string says;
    } cases[] = {
        {EditKind::Replace, "x", "data", "fw.hxf: x: no entry of this name"},
        {EditKind::Replace, "d", "data", "fw.hxf: d: stored 2 times"},
        {EditKind::Replace, "a", "folder", "folder: not a regular file"},
        {EditKind::Replace, "a", "missing", "missing"},
        {EditKind::Remove, "b/x", "", "fw.hxf: b/x: no entry of this name"},
        {EditKind::Remove, "d", "", "fw.hxf: d: stored 2 times"},
        {EditKind::Add, "a", "data", "fw.hxf: a: an entry of this name is already there"},
        {EditKind::Add, "b\\c", "data", "an entry of this name is already there"},
        {EditKind::Add, "b", "data", "the entry b/c is in the way"},
        {EditKind::Add, "a/x", "data", "the entry a is in the way"},
        {EditKind::Add, "x/../y", "data", "x/../y: not a file name"},
        {EditKind::Add, "x//y", "data", "x//y: not a file name"},
        {EditKind::Add, "\xF0\x9F\x98\x80", "data", "a character that GBK cannot hold"},
        {EditKind::Add, std::string(401, 'n'), "data", "longer than the 400 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.says);
        writeFile(image, bytes);
        std::string message;
        try {
            editImage({c.kind, image, c.name, c.file.empty() ? "" : dir / c.file});
            ADD_FAILURE() << "not refused";
        } catch (const std::exception& error) {
            // The type of the exception is left open here: what counts is its text and that the
            // files are untouched. Without an exception the message stays empty, so the search
            // below fails as well.
            message = error.what();
        }
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_TRUE(readFile(image) == bytes);
        // The exact list of files shows that a refused edit leaves no temporary file behind. The
        // empty directory made above is not in the list, as listFiles returns files only.
        EXPECT_EQ(test::listFiles(dir.path()), (std::vector<std::string>{"data", "fw.hxf"}));
    }
}

// Where the entries are in walk order, a new one goes to its sorted place; where they are not, it
// goes last, just before the end marker. So "0" follows "b" and "a" in the unordered image,
// although it would sort ahead of both.
TEST(ImageEdit, AddsBeforeTheEndMarkerWhenTheImageIsNotInWalkOrder) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    writeFile(dir / "data", "new");
    // imageBody closes with the end marker, so the entry z lies behind it. The new entry has to
    // land before the marker, and the bytes after it have to be carried over as they are.
    const std::string endThenMore = imageBody({{"b", "2"}}) + test::entryBytes("z", "after");
    const struct {
        const char* what;
        std::string body;
        std::string name;
        std::string expected;
    } cases[] = {
        {"in walk order", imageBody({{"Boot.bin", "1"}, {"data\\x", "2"}}), "data/a",
         imageBody({{"Boot.bin", "1"}, {"data\\a", "new"}, {"data\\x", "2"}})},
        {"a folder before a longer file name", imageBody({{"sys\\x", "1"}, {"sys.bin", "2"}}),
         "sys/y", imageBody({{"sys\\x", "1"}, {"sys\\y", "new"}, {"sys.bin", "2"}})},
        {"the underscore before letters", imageBody({{"A", "1"}, {"b", "2"}}), "_x",
         imageBody({{"_x", "new"}, {"A", "1"}, {"b", "2"}})},
        {"out of order", imageBody({{"b", "2"}, {"a", "1"}}), "0",
         imageBody({{"b", "2"}, {"a", "1"}, {"0", "new"}})},
        {"entries after the end marker", endThenMore, "a",
         imageBody({{"a", "new"}, {"b", "2"}}) + test::entryBytes("z", "after")},
    };
    // Two of the cases rule out a plain byte comparison of stored names. In bytes, "sys.bin" (0x2E
    // after sys) would come before "sys\x" (0x5C), but the folder sys comes first. Likewise "A"
    // (0x41) would come before "_x" (0x5F), but the underscore sorts ahead of letters.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(image, imageWithHeader(c.body));
        editImage({EditKind::Add, image, c.name, dir / "data"});
        EXPECT_TRUE(readFile(image) == imageWithHeader(c.expected));
    }
}

TEST(ImageEdit, ReplaceKeepsTheStoredNameAndSpacerByte) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    writeFile(dir / "data", "new data");
    // The name holds bytes after a zero byte, and the spacer is not 0x20: both stay.
    const std::string stored = std::string("a\0junk", 6);
    // An entry starts with four bytes, then the name, then the spacer. With this six-byte name the
    // spacer is at index 10. The edit is asked for as "a", so the lookup must stop at the zero
    // byte while the full six bytes are written back.
    std::string odd = test::entryBytes(stored, "old");
    odd[4 + stored.size()] = '\x07';
    std::string expected = test::entryBytes(stored, "new data");
    expected[4 + stored.size()] = '\x07';
    const std::string before = test::entryBytes("0", "x");
    const std::string after = test::entryBytes("b", "y") + test::le32(0);
    writeFile(image, imageWithHeader(before + odd + after));
    const EditResult result = editImage({EditKind::Replace, image, "a", dir / "data"});
    EXPECT_TRUE(readFile(image) == imageWithHeader(before + expected + after));
    // The offset is that of the entry's start, counted from the beginning of the file: the 64
    // bytes of header plus the entries ahead of it. The length is that of "new data", 8 bytes,
    // without name or spacer.
    EXPECT_EQ(result.offset, static_cast<std::int64_t>(64 + before.size()));
    EXPECT_EQ(result.dataLength, 8u);
}

// The callback answers yes the first time it is asked, so editImage must give up with Stopped for
// each kind of edit. The image may be exchanged only once the new one is complete, or the bytes
// compared here would differ.
TEST(ImageEdit, AStoppedEditLeavesTheImageAndNoTemporaryFile) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    const std::string bytes = imageWithHeader(imageBody({{"a", std::string(3'000'000, 'a')}}));
    writeFile(image, bytes);
    writeFile(dir / "data", std::string(3'000'000, 'b'));
    for (const EditKind kind : {EditKind::Replace, EditKind::Remove, EditKind::Add}) {
        const std::string name = kind == EditKind::Add ? "b" : "a";
        EXPECT_THROW(editImage({kind, image, name, dir / "data"}, [] { return true; }), Stopped);
        EXPECT_TRUE(readFile(image) == bytes);
        EXPECT_EQ(test::listFiles(dir.path()), (std::vector<std::string>{"data", "fw.hxf"}));
    }
}

}  // namespace
}  // namespace hxf

#include "Ani1Fixture.h"
#include "hxf/image/EntryLookup.h"

namespace hxf {
namespace {

// The announced number of frames is separate from the number really written, so that a broken
// animation can be made: animation(3, 2) announces three frames and holds two, which the refusal
// reports as "2 whole frames of 3".
std::string animation(std::uint32_t announced, int frames) {
    std::vector<common::test::FrameWords> words;
    for (int i = 0; i < frames; ++i) {
        words.push_back(common::test::filledFrame(static_cast<std::uint16_t>(i)));
    }
    const std::vector<std::uint8_t> bytes = common::test::animationBytes(words, announced);
    return std::string(bytes.begin(), bytes.end());
}

// A whole BMP: a 40-byte info header, every row of pixels after it.
std::string bitmap(std::int32_t width, std::int32_t height, std::uint16_t depth) {
    // Rows of a BMP are padded to a multiple of four bytes. A width of 320 at 16 bits gives (5120
    // + 31) / 32 * 4 = 640 bytes; a width of 2 at 24 bits gives (48 + 31) / 32 * 4 = 8, of which 6
    // hold pixels.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * depth + 31) / 32 * 4;
    // A negative height means that rows are stored from the top down. The number of rows is its
    // absolute value, while the header below keeps the sign.
    const std::uint32_t pixels = stride * static_cast<std::uint32_t>(height < 0 ? -height : height);
    // The pixels start at byte 54: 14 bytes of file header and 40 of info header. A picture of 320
    // × 240 at 16 bits is thus 54 + 240 * 640 = 153654 bytes long.
    std::string bytes = "BM" + test::le32(54 + pixels) + test::le32(0) + test::le32(54) +
                        test::le32(40) + test::le32(static_cast<std::uint32_t>(width)) +
                        test::le32(static_cast<std::uint32_t>(height)) + '\x01' + '\0' +
                        static_cast<char>(depth) + '\0' + std::string(24, '\0');
    return bytes + std::string(pixels, '\x55');
}

// `bmp` with its file size field set to `size`, or to its length.
std::string withFileSize(std::string bmp, std::optional<std::uint32_t> size = std::nullopt) {
    // The field is the four bytes after "BM" and is overwritten in place, so the length stays the
    // same. For a picture that was cut short, the default makes the field agree with the cut
    // length, and the damage shows only in the rows.
    return bmp.replace(2, 4, test::le32(size.value_or(static_cast<std::uint32_t>(bmp.size()))));
}

// The length of 16 has to be given, because the literal contains zero bytes at which a plain C
// string would end.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(40, 'p');

// For a replacement the entry's present data decide what is asked for, so res\intro.dat wants an
// animation in spite of its name. For an added entry the ending of the name decides, in either
// case of letters. An entry of other data, such as res\font.bin, takes whatever it is given.
TEST(ImageEdit, TakesOnlyDataOfTheKindTheEntryHolds) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    const std::string ani = animation(2, 2);
    const std::string bytes = imageWithHeader(imageBody({{"res\\boot.ani", ani},
                                                         {"res\\logo.bmp", bitmap(320, 240, 16)},
                                                         {"res\\intro.dat", animation(1, 1)},
                                                         {"res\\font.bin", "font"}}));
    const struct {
        EditKind kind;
        std::string name;
        std::string data;
        std::string refusal;  // empty: taken
        std::string warning;  // when taken
    } cases[] = {
        {EditKind::Replace, "res/boot.ani", kPng,
         "new holds a PNG picture, not an ANI1 animation (the entry holds an ANI1 "
         "animation); nothing was changed, --force takes the file anyway",
         ""},
        {EditKind::Replace, "res/boot.ani", animation(3, 2),
         "new holds an ANI1 animation that is not whole (2 whole frames of 3), not a whole ANI1 "
         "animation (the entry holds an ANI1 animation)",
         ""},
        {EditKind::Replace, "res/intro.dat", "text", "new holds other data, not an ANI1 animation",
         ""},
        {EditKind::Replace, "res/boot.ani", animation(1, 1), "", ""},
        {EditKind::Add, "res/new.ANI", bitmap(320, 240, 16),
         "new holds a BMP picture, not an ANI1 animation (the entry's name ends in .ani)", ""},
        {EditKind::Add, "res/new.ani", animation(1, 1), "", ""},
        {EditKind::Replace, "res/logo.bmp", kPng,
         "new holds a PNG picture, not a BMP picture (the entry holds a BMP picture)", ""},
        {EditKind::Replace, "res/logo.bmp", bitmap(320, 240, 16).substr(0, 80),
         "new holds a BMP picture that is not whole (its pixels (240 rows of 640 bytes from "
         "byte 54) do not fit in its 80 bytes), not a whole BMP picture",
         ""},
        // Cut short, its file size field rewritten to the cut length: still not whole.
        {EditKind::Replace, "res/logo.bmp", withFileSize(bitmap(320, 240, 16).substr(0, 1000)),
         "new holds a BMP picture that is not whole (its pixels (240 rows of 640 bytes from "
         "byte 54) do not fit in its 1000 bytes)",
         ""},
        {EditKind::Add, "res/cut.BMP", withFileSize(bitmap(320, 240, 16).substr(0, 1000)),
         "new holds a BMP picture that is not whole (its pixels (240 rows of 640 bytes from "
         "byte 54) do not fit in its 1000 bytes), not a whole BMP picture (the entry's name "
         "ends in .bmp)",
         ""},
        {EditKind::Add, "res/whole.bmp", bitmap(2, 2, 24), "", ""},
        // A file size field of 0 is valid: readers go by the pixel offset and the rows.
        {EditKind::Replace, "res/logo.bmp", withFileSize(bitmap(320, 240, 16), 0), "", ""},
        {EditKind::Replace, "res/logo.bmp", bitmap(320, -240, 16), "", ""},
        {EditKind::Replace, "res/logo.bmp", bitmap(240, 320, 24), "",
         "new is 240 × 320, 24 bits, the picture it replaces 320 × 240, 16 bits; the player "
         "may show it wrongly"},
        {EditKind::Replace, "res/font.bin", kPng, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + ": " + c.refusal + c.warning);
        // Each case runs without and with force. Force turns a refusal into a warning; a case that
        // is taken anyway must give the same result and the same warnings both times.
        for (const bool force : {false, true}) {
            writeFile(image, bytes);
            writeFile(dir / "new", c.data);
            const ImageEdit edit{c.kind, image, c.name, dir / "new"};
            if (!c.refusal.empty() && !force) {
                try {
                    editImage(edit);
                    ADD_FAILURE() << "taken";
                } catch (const Refused& refused) {
                    EXPECT_NE(std::string(refused.what()).find(c.refusal), std::string::npos)
                        << refused.what();
                }
                EXPECT_TRUE(readFile(image) == bytes);
                continue;
            }
            const EditResult result = editImage(edit, EditOptions{.force = force, .output = {}});
            EXPECT_EQ(result.dataLength, c.data.size());
            std::vector<std::string> warnings;
            if (!c.warning.empty()) {
                warnings.push_back(c.warning);
            } else if (!c.refusal.empty()) {
                warnings.push_back("");  // the refusal, as a warning
            }
            // The count is asserted before the first warning is read, as indexing an empty list
            // would be undefined. A picture with a height of -240 must give no warning, so its
            // size has to be compared without the sign.
            ASSERT_EQ(result.warnings.size(), warnings.size());
            if (!c.refusal.empty()) {
                // Keeps the part of the refusal before the semicolon. What follows, that nothing
                // was changed, cannot appear in a warning about an edit that was carried out.
                // Refusals without a semicolon are kept whole.
                const std::string what = c.refusal.substr(0, c.refusal.find(';'));
                EXPECT_NE(result.warnings[0].find(what), std::string::npos) << result.warnings[0];
                EXPECT_NE(result.warnings[0].find("taken as --force asks"), std::string::npos);
            } else if (!c.warning.empty()) {
                // The table writes the data file as "new", but the message names it by its full
                // path; substr(3) drops those three letters so that the path can take their place.
                EXPECT_EQ(result.warnings[0], image + ": " + c.name + ": warning: " + dir / "new" +
                                                  c.warning.substr(3));
            }
            // Holds only if the data of each case that is taken differ from the entry's. The
            // picture with a file size of 0, for one, differs from the stored one in that field
            // alone.
            EXPECT_TRUE(readFile(image) != bytes);
        }
    }
}

// Entries whose names unpack resolves: "." and ".." parts, both separators.
TEST(ImageEdit, FindsEntriesAsUnpackNamesTheirFiles) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    writeFile(dir / "data", "new");
    const std::string body = imageBody({{"res\\..\\boot.ani.bak", "1"},
                                        {"a\\.\\b", "2"},
                                        {"sys\\x\\..\\y", "3"},
                                        {"two", "4"},
                                        {".\\two", "5"}});
    const struct {
        EditKind kind;
        std::string name;
        std::string says;  // empty: done, and `body` becomes `after`
        std::string after;
    } cases[] = {
        {EditKind::Replace, "boot.ani.bak", "",
         imageBody({{"res\\..\\boot.ani.bak", "new"},
                    {"a\\.\\b", "2"},
                    {"sys\\x\\..\\y", "3"},
                    {"two", "4"},
                    {".\\two", "5"}})},
        {EditKind::Remove, "a\\b", "",
         imageBody({{"res\\..\\boot.ani.bak", "1"},
                    {"sys\\x\\..\\y", "3"},
                    {"two", "4"},
                    {".\\two", "5"}})},
        {EditKind::Remove, "sys/./y", "",
         imageBody(
             {{"res\\..\\boot.ani.bak", "1"}, {"a\\.\\b", "2"}, {"two", "4"}, {".\\two", "5"}})},
        {EditKind::Replace, "two", "fw.hxf: two: names 2 entries (two, ./two); which one is meant",
         ""},
        {EditKind::Remove, "x/../two",
         "fw.hxf: x/../two: names 2 entries (two, ./two); which one is meant", ""},
        {EditKind::Add, "boot.ani.bak",
         "fw.hxf: boot.ani.bak: an entry of this name is already there (res/../boot.ani.bak)", ""},
        {EditKind::Add, "a/b", "fw.hxf: a/b: an entry of this name is already there (a/./b)", ""},
        {EditKind::Add, "sys/y/z", "the entry sys/x/../y is in the way", ""},
        {EditKind::Add, "a", "the entry a/./b is in the way", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.says);
        writeFile(image, imageWithHeader(body));
        std::string message;
        try {
            editImage({c.kind, image, c.name, dir / "data"});
        } catch (const Refused& refused) {
            // Only Refused is caught, so another exception fails the test instead of passing for a
            // refusal. An empty message stands for an edit that was carried out.
            message = refused.what();
        }
        if (c.says.empty()) {
            EXPECT_EQ(message, "");
            EXPECT_TRUE(readFile(image) == imageWithHeader(c.after));
        } else {
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            EXPECT_TRUE(readFile(image) == imageWithHeader(body));
        }
    }
}

// Windows takes a name in another case, or with a trailing dot or space, for the same file
// (and a FAT card the case too): add refuses such a twin of an entry as a name already there,
// whatever --force says, and a twin of a file where the name needs a folder as in the way.
TEST(ImageEdit, AddRefusesTheTwinsWindowsTakesForAnEntrysFile) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    const std::string bytes = imageWithHeader(imageBody({{"Boot.ani", "1"},
                                                         {storedName("Ａ.txt"), "2"},
                                                         {storedName("Ωmega/x"), "3"},
                                                         {storedName("Ёлка"), "4"},
                                                         {storedName("Ⅳ.bin"), "5"}}));
    // This text is no animation, so adding boot.ANI without force could be refused for its data
    // too. The exact messages below require that the name already there is what gets reported.
    writeFile(dir / "data", "not an animation");
    const struct {
        std::string name;
        std::string says;
    } cases[] = {
        {"boot.ANI", "boot.ANI: an entry of this name is already there (Boot.ani)"},
        {"Boot.ani.", "Boot.ani.: an entry of this name is already there (Boot.ani)"},
        {"Boot.ani ", "Boot.ani : an entry of this name is already there (Boot.ani)"},
        {"BOOT.ani. .", "BOOT.ani. .: an entry of this name is already there (Boot.ani)"},
        {"ａ.txt", "ａ.txt: an entry of this name is already there (Ａ.txt)"},
        {"ωMEGA/x", "ωMEGA/x: an entry of this name is already there (Ωmega/x)"},
        {"Ωmega /x.", "Ωmega /x.: an entry of this name is already there (Ωmega/x)"},
        {"ёлка", "ёлка: an entry of this name is already there (Ёлка)"},
        {"ⅳ.bin", "ⅳ.bin: an entry of this name is already there (Ⅳ.bin)"},
        {"ёлка/y", "ёлка/y: the entry Ёлка is in the way (a file cannot also be a folder)"},
        {"ωmega", "ωmega: the entry Ωmega/x is in the way (a file cannot also be a folder)"},
    };
    for (const auto& c : cases) {
        for (const bool force : {false, true}) {
            SCOPED_TRACE(c.name + (force ? " with --force" : ""));
            writeFile(image, bytes);
            try {
                editImage({EditKind::Add, image, c.name, dir / "data"},
                          {.force = force, .output = {}});
                ADD_FAILURE() << "added";
            } catch (const Refused& refused) {
                // The message gives the name first as it was asked for, trailing dots and spaces
                // included, and then the entry as it is stored. The cases cover full-width, Greek
                // and Cyrillic letters and Roman numerals, so folding only ASCII would not be
                // enough.
                EXPECT_EQ(refused.what(), image + ": " + c.says);
            }
            EXPECT_TRUE(readFile(image) == bytes);
        }
    }
    // A space or a dot inside a name is kept there: another file.
    writeFile(image, bytes);
    // Force is needed here because the name ends in .ani while the data are no animation. The
    // second edit works on the image that the first one left, so it must also find no twin in
    // "Boot .ani".
    EXPECT_NO_THROW(editImage({EditKind::Add, image, "Boot .ani", dir / "data"},
                              {.force = true, .output = {}}));
    EXPECT_NO_THROW(editImage({EditKind::Add, image, "Boot.a.ni", dir / "data"},
                              {.force = true, .output = {}}));
}

// Replace and remove do not take a name in another case for the entry, unlike the check that add
// makes, but they suggest it. Suggestions match the last part of the name whatever its case and
// folder, in image order; boot.ani2 and logo.bmp.old are other names. A name that ends in a slash
// has an empty last part and gets no hint.
TEST(ImageEdit, ANameNotFoundGetsTheNamesItProbablyMeant) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    std::vector<std::pair<std::string, std::string>> entries = {
        {storedName("多媒体/开机画面/boot.ani"), "1"},
        {"res\\BOOT.ANI", "2"},
        {"res\\boot.ani2", "3"},
        {"a\\..\\boot.ani", "4"},
        {"Res\\Logo.bmp", "5"},
        {"logo.bmp.old", "6"},
        {storedName("ЁЛКА.bmp"), "7"}};
    // Six entries share one file name, one more than the hint lists: the expected text stops at
    // many/4/same.bin.
    for (int i = 0; i < 6; ++i) {
        entries.emplace_back("many\\" + std::to_string(i) + "\\same.bin", "x");
    }
    const std::string bytes = imageWithHeader(imageBody(entries));
    const struct {
        std::string name;
        std::string hint;
    } cases[] = {
        {"开机画面/boot.ani",
         "; did you mean 多媒体/开机画面/boot.ani, res/BOOT.ANI or a/../boot.ani?"},
        {"res/logo.bmp", "; did you mean Res/Logo.bmp?"},
        {"RES/LOGO.BMP", "; did you mean Res/Logo.bmp?"},
        {"ёлка.bmp", "; did you mean ЁЛКА.bmp?"},
        {"x/../same.bin",
         "; did you mean many/0/same.bin, many/1/same.bin, many/2/same.bin, many/3/same.bin or "
         "many/4/same.bin?"},
        {"nothing.bin", ""},
        {"res/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(image, bytes);
        for (const EditKind kind : {EditKind::Replace, EditKind::Remove}) {
            try {
                // The image itself serves as the data file. It exists, and the refusal concerns
                // the name, so its content plays no part.
                editImage({kind, image, c.name, dir / "fw.hxf"});
                ADD_FAILURE() << "taken";
            } catch (const Refused& refused) {
                EXPECT_EQ(refused.what(),
                          image + ": " + c.name + ": no entry of this name" + c.hint);
            }
            EXPECT_TRUE(readFile(image) == bytes);
        }
        // The lookup is also called directly, and must give the same text that the refusal ends
        // with, including the empty one.
        EXPECT_EQ(hintText(probableNames(sys::File::openRead(image), c.name)), c.hint);
    }
}

TEST(ImageEdit, ResolvesANameAsUnpackWritesItsFile) {
    using Parts = std::vector<std::string>;
    // A ".." takes away the part before it, and "." or an empty part in the middle is skipped: a,
    // b, "..", "..", c leaves just c. No file results when ".." has nothing left to take away,
    // when the first part is empty as in an absolute path, or when the last part is empty, "." or
    // "..". A slash inside a part divides it in two.
    const struct {
        Parts parts;
        std::optional<Parts> file;
    } cases[] = {
        {{"a", "b"}, Parts{"a", "b"}},
        {{"a", "..", "b"}, Parts{"b"}},
        {{".", "a", ".", "b"}, Parts{"a", "b"}},
        {{"a", "", "b"}, Parts{"a", "b"}},
        {{"a/b", "c"}, Parts{"a", "b", "c"}},
        {{"a", "b", "..", "..", "c"}, Parts{"c"}},
        {{"..", "a"}, std::nullopt},
        {{"a", "..", "..", "b"}, std::nullopt},
        {{"", "a"}, std::nullopt},
        {{"a", ".."}, std::nullopt},
        {{"a", "."}, std::nullopt},
        {{"a", ""}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolvedName(c.parts), c.file) << ::testing::PrintToString(c.parts);
    }
}

}  // namespace
}  // namespace hxf
