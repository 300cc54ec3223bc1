#include "hxf/image/ImageEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "TestSupport.h"
#include "hxf/image/ImageDiff.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/jobs/TPackage.h"
#include "hxf/names/EntryName.h"
#include "sys/File.h"

namespace hxf {
namespace {

namespace fs = std::filesystem;
using test::imageBody;
using test::imageWithHeader;
using test::readFile;
using test::writeFile;

void runWorker(TThread& worker) {
    worker.Resume();
    worker.WaitFor();
    ASSERT_EQ(worker.FatalException(), nullptr);
}

// A new image; with no files, repack still writes one but says that it holds nothing.
void repack(const std::string& target, const test::RecordingFrontEnd& log, bool anyFiles = true) {
    TPackage worker;
    log.attach(worker);
    worker.FileName = target;
    runWorker(worker);
    ASSERT_EQ(worker.succeeded(), anyFiles) << target << "\n"
                                            << [&log] {
                                                   std::string all;
                                                   for (auto& l : log.lines())
                                                       all += l + "\n";
                                                   return all;
                                               }();
}

std::string folded(const std::string& path) {
    std::string result = path;
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return result;
}

// Random trees of files as people make them: ASCII of both cases, digits, the underscore
// and GBK characters (one with 0x5C as its second byte), nested up to three folders deep.
// Names that begin with a dot, and names equal under ASCII case folding, are left out:
// where repack puts them depends on the system's listing order.
class RandomTree {
public:
    explicit RandomTree(unsigned seed) : m_random(seed) {}

    // A path not yet taken whose folders and file fit the tree; empty if none was found.
    std::string newPath() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::vector<std::string> parts;
            const int depth = static_cast<int>(m_random() % 4);
            for (int level = 0; level < depth; ++level) {
                parts.push_back(kFolders[m_random() % std::size(kFolders)]);
            }
            parts.push_back(piece() + (m_random() % 2 ? ".bin" : ""));
            if (fits(parts)) {
                std::string path;
                for (std::size_t i = 0; i < parts.size(); ++i) {
                    path += (i ? "/" : "") + parts[i];
                    m_taken[folded(path)] = {path, i + 1 < parts.size()};
                }
                m_files.push_back(path);
                return path;
            }
        }
        return {};
    }

    std::string data() {
        std::string bytes(m_random() % 3000, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(m_random());
        }
        return bytes;
    }

    std::string anyFile() { return m_files[m_random() % m_files.size()]; }
    void forget(const std::string& path) {
        m_files.erase(std::find(m_files.begin(), m_files.end(), path));
        m_taken.erase(folded(path));
    }
    unsigned pick(unsigned count) { return static_cast<unsigned>(m_random() % count); }

private:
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

std::string storedName(const std::string& path) {
    return encodeEntryName(path).value();
}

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
                fs::create_directories((dir.path() / "in_hxf" / path).parent_path());
                writeFile(dir.path() / "in_hxf" / path, tree.data());
            }
        }
        const std::string image = dir / "fw.hxf";
        repack(image, log);
        const std::string before = readFile(image);

        // The way round: unpack, the change on disk, repack.
        fs::create_directory(dir.path() / "other");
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
        edit.kind = static_cast<EditKind>(tree.pick(3));
        edit.name = edit.kind == EditKind::Add ? tree.newPath() : tree.anyFile();
        ASSERT_FALSE(edit.name.empty());
        const fs::path onDisk = dir.path() / "other/in_hxf" / edit.name;
        if (edit.kind == EditKind::Remove) {
            fs::remove(onDisk);
        } else {
            fs::create_directories(onDisk.parent_path());
            fs::copy_file(edit.file, onDisk, fs::copy_options::overwrite_existing);
        }
        repack(dir / "other/fw.hxf", log, !test::listFiles(dir.path() / "other/in_hxf").empty());

        SCOPED_TRACE(edit.name);

        editImage(edit);
        const std::string after = readFile(image);
        EXPECT_TRUE(after == readFile(dir / "other/fw.hxf"));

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
        const std::vector<std::string> one{storedName(edit.name)};
        // Data replaced by the same bytes (two empty files, say) are no change.
        const bool changedData = edit.kind == EditKind::Replace &&
                                 readFile(edit.file) != readFile(dir.path() / "in_hxf" / edit.name);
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
            message = error.what();
        }
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_TRUE(readFile(image) == bytes);
        EXPECT_EQ(test::listFiles(dir.path()), (std::vector<std::string>{"data", "fw.hxf"}));
    }
}

TEST(ImageEdit, AddsBeforeTheEndMarkerWhenTheImageIsNotInWalkOrder) {
    test::TempDir dir;
    const std::string image = dir / "fw.hxf";
    writeFile(dir / "data", "new");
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
    std::string odd = test::entryBytes(stored, "old");
    odd[4 + stored.size()] = '\x07';
    std::string expected = test::entryBytes(stored, "new data");
    expected[4 + stored.size()] = '\x07';
    const std::string before = test::entryBytes("0", "x");
    const std::string after = test::entryBytes("b", "y") + test::le32(0);
    writeFile(image, imageWithHeader(before + odd + after));
    const EditResult result = editImage({EditKind::Replace, image, "a", dir / "data"});
    EXPECT_TRUE(readFile(image) == imageWithHeader(before + expected + after));
    EXPECT_EQ(result.offset, static_cast<std::int64_t>(64 + before.size()));
    EXPECT_EQ(result.dataLength, 8u);
}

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
