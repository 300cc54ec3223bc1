// The workbench's model of one image: what it holds, as unpack would make it, each entry's
// kind and fate, the image's verdict as verify gives it, and its contents page by page. It is
// made by one pass over the image (verify's, which also hands each entry here) on the
// caller's thread, and holds no open file afterwards: each page is read by opening the image
// briefly, once the file is known to be the one that was read.
//
// Memory stays flat whatever the shape of the image: each entry is one record and its names'
// bytes, and folders are never stored: a folder is a range of the entries sorted by their
// path, and its children are found when a view first asks for them.
//
// Every call may come from another thread than open's: while open runs, entriesSoFar() and
// entry() show the entries read so far; the tree, the verdict and the pages once it is done.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hxf/base/Outcome.h"
#include "hxf/image/ImageVerification.h"
#include "hxf/workbench/DataKind.h"
#include "hxf/workbench/WorkbenchText.h"
#include "sys/FileStatus.h"
#include "sys/PathSyntax.h"

namespace hxf::workbench {

inline constexpr std::uint32_t kNoEntry = UINT32_MAX;
// The most one readText call decodes.
inline constexpr std::uint64_t kTextPageLimit = 1024 * 1024;
inline constexpr std::size_t kHexRowBytes = 16;

// What unpack into an empty out_hxf does with an entry's file.
enum class Fate : std::uint8_t {
    Written,           // written (over an earlier entry's file when `twin` is set)
    Replaced,          // written, then replaced: `twin` is the entry whose file stays
    Refused,           // skipped: it leads out of out_hxf or into its kept folder
    SkippedOnWindows,  // skipped where file names follow the Windows rules
    CannotCreate,      // a file or folder of an earlier entry is in its way, or its name says so
};

struct EntryInfo {
    std::uint32_t index = kNoEntry;  // among the file entries, in image order
    std::int64_t offset = 0;         // where its record begins
    std::int64_t dataOffset = 0;
    std::uint32_t dataLength = 0;
    std::uint64_t present = 0;  // of the data, the bytes the image holds
    bool afterEndMarker = false;
    std::string path;         // as unpack names its file: '/' between folders, decoded from GBK
    std::string storedName;   // as stored ('\' between folders), decoded where it is GBK
    std::string storedBytes;  // every stored byte, escaped as the status lines escape them
    DataKind kind;
    std::string kindText;
    Fate fate = Fate::Written;
    std::string reason;  // unpack's line or reason when it writes no file, or replaces one
    // The other entry of its path: for a written one, the last it replaces; for a replaced
    // one, the entry whose file stays; for one that cannot be created, the earlier entry
    // whose file or folder is in its way.
    std::uint32_t twin = kNoEntry;
};

// A folder or file of the tree: a range of the shown entries sorted by their path; the
// entries of a folder all share its first `depth` names.
struct TreeNode {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::uint16_t depth = 0;  // a folder's own depth below the root (0 for the root)
    bool file = false;
    bool operator==(const TreeNode&) const = default;
};

struct CheckLine {
    ImageCheck check;
    // The entries that the check's lines name, in their order.
    std::vector<std::uint32_t> entries;
};

struct Verdict {
    bool sound = false;
    std::string line;  // "Sound: all 11 checks passed", ...
    std::string note;  // that only the structure was checked
    std::vector<CheckLine> checks;
};

enum class PageStatus { Read, ChangedOnDisk, Failed };

struct TextPage {
    PageStatus status = PageStatus::Read;
    std::string message;      // why nothing was read
    std::string text;         // UTF-8
    std::uint64_t bytes = 0;  // of the entry's data, the bytes the text holds
    bool decoded = true;      // false: neither GBK nor UTF-8, shown escaped
};

struct HexRow {
    std::uint64_t offset = 0;  // in the entry's data
    std::string hex;           // "00 1f 41 ..."
    std::string ascii;         // printable ASCII as it is, '.' for every other byte
};

struct HexPage {
    PageStatus status = PageStatus::Read;
    std::string message;
    std::vector<HexRow> rows;
};

enum class Direction { Forward, Backward };

class OpenImage {
public:
    struct Options {
        bool windowsNames = sys::fileNamesAreWindows();
        Language language = Language::English;  // of the lines the model makes
    };
    // Entries read so far.
    using Progress = std::function<void(std::uint64_t entries)>;

    explicit OpenImage(std::string path);
    OpenImage(std::string path, Options options);

    // Reads the image: failed (the error names the path and the reason) when it cannot be
    // opened or is no regular file, and the model stays empty; stopped when `stopRequested`
    // said so between two entries; failed with the read's error when a read failed (what
    // was read before it is shown). `progress` is told now and then.
    Outcome open(const Progress& progress = {}, const std::function<bool()>& stopRequested = {});
    // Forgets everything and opens the path again.
    Outcome reload(const Progress& progress = {}, const std::function<bool()>& stopRequested = {});

    const std::string& path() const { return m_path; }
    bool ready() const { return m_ready.load(); }
    std::uint64_t entriesSoFar() const { return m_count.load(); }
    std::int64_t imageSize() const;
    EntryInfo entry(std::uint32_t index) const;

    // The tree, once ready.
    TreeNode root() const;
    std::size_t childCount(const TreeNode& folder) const;
    TreeNode child(const TreeNode& folder, std::size_t i) const;
    std::string nameOf(const TreeNode& node) const;
    // The entry a file node shows; kNoEntry for a folder.
    std::uint32_t entryOf(const TreeNode& node) const;
    // The nodes from the root's child down to the entry's own; empty for an entry that is
    // not shown (one a later entry replaces).
    std::vector<TreeNode> pathTo(std::uint32_t entry) const;

    Verdict verdict(Language language) const;
    // The first entry after (or before) `from`, wrapping, whose path contains `text`, ASCII
    // case ignored; kNoEntry for none. From kNoEntry the search starts at the first (or the
    // last) entry.
    std::uint32_t findNext(std::string_view text, std::uint32_t from, Direction direction) const;

    // Pages of an entry's data, read from the image after it is found unchanged.
    TextPage readText(std::uint32_t entry, std::uint64_t offset, std::uint64_t most) const;
    HexPage readHex(std::uint32_t entry, std::uint64_t offset, std::size_t rows) const;
    // Whether the path still names the file that was read, of the same size and time.
    bool stillTheSame() const;
    std::string changedOnDiskLine(Language language) const;

    // What the model takes, and of that the bytes of the names (the benchmarks' measure).
    std::size_t bytesHeld() const;
    std::size_t nameBytes() const;

private:
    struct Record {
        std::int64_t offset = 0;
        // In m_names: the stored bytes (unless they are the path's, '\' between its names),
        // the path, then its key.
        std::size_t name = 0;
        std::uint32_t dataLength = 0;
        std::uint32_t twin = kNoEntry;
        std::uint16_t storedLength = 0;
        std::uint16_t pathLength = 0;
        std::uint16_t keyLength = 0;   // 0: the path is its own key
        std::uint16_t nameLength = 0;  // up to the first zero byte
        DataKind kind;
        Fate fate = Fate::Written;
        bool afterEndMarker = false;
        bool storedIsPath = false;
    };
    class Reading;
    friend class Reading;

    void clear();
    void finish(const Verification& verification);
    void buildTree();
    // Follows unpack through the sorted entries: which file each writes, replaces or cannot
    // create, level by level.
    void decideFates(std::vector<std::uint32_t>& sorted);
    std::string storedOf(const Record& record) const;
    std::string_view pathOf(const Record& record) const;
    std::string_view keyOf(const Record& record) const;
    std::string_view keyAt(std::uint32_t position) const;
    std::string reasonOf(std::uint32_t index) const;
    std::uint64_t presentOf(const Record& record) const;
    const std::vector<std::uint32_t>& childrenOf(const TreeNode& folder) const;
    std::uint32_t entryAtOffset(std::int64_t offset) const;
    // The image, open, once it is found to be the file that was read; else why not.
    struct Opened;
    Opened openAgain() const;
    // At most `most` bytes of an entry's data from `offset`, read from the image opened again;
    // else why not. The caller holds m_mutex.
    struct EntryBytes;
    EntryBytes entryBytes(std::uint32_t entry, std::uint64_t offset, std::uint64_t most) const;

    std::string m_path;
    Options m_options;
    mutable std::mutex m_mutex;
    std::atomic<bool> m_ready{false};
    std::atomic<std::uint64_t> m_count{0};
    std::optional<sys::FileStatus> m_status;
    std::vector<Record> m_records;
    std::string m_names;
    // Why an entry that unpack does not write, or writes over another, is so (rare).
    std::vector<std::pair<std::uint32_t, std::string>> m_reasons;
    std::vector<std::uint32_t> m_sorted;    // the shown entries, by key
    std::vector<std::uint32_t> m_position;  // each entry's place in m_sorted
    std::vector<ImageCheck> m_checks;
    // The first position of each child of the folders asked for, by folder.
    mutable std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_children;
};

}  // namespace hxf::workbench
