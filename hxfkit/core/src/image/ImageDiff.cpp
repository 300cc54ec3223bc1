#include "hxf/image/ImageDiff.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "UnpackedTree.h"
#include "hxf/format/EntryReader.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageReader.h"
#include "hxf/format/StoredName.h"
#include "hxf/image/ImageVerification.h"
#include "hxf/names/ImageText.h"
#include "hxf/names/NameHashes.h"

namespace hxf {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::uint64_t kUnmatched = UINT64_MAX;

// One kept entry of an image, 24 bytes whatever its name, so that two images of millions of
// entries fit in little memory. `key` is the hash of the name until the images are matched,
// then the offset of the entry of the other image with the same name (or kUnmatched).
struct Slot {
    std::uint64_t key = 0;
    std::int64_t offset = 0;  // where the entry begins
    std::uint32_t dataLength = 0;
    std::uint32_t times = 1;  // how often the image stores the name
};
static_assert(sizeof(Slot) == 24);

std::string entryCount(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

ImageEnding endingOf(const ImageScan& scan, std::int64_t cutAfterEndMarker) {
    ImageEnding ending;
    ending.end = scan.end;
    ending.endOffset = scan.endOffset;
    ending.filesAfterEndMarker = scan.filesAfterEndMarker;
    ending.cutAfterEndMarker = cutAfterEndMarker;
    ending.described = describeEnd(scan);
    if (scan.end == ScanEnd::EndMarker && scan.filesAfterEndMarker > 0) {
        ending.described += ", and " + entryCount(scan.filesAfterEndMarker) + " after it";
    }
    if (scan.end == ScanEnd::EndMarker && cutAfterEndMarker >= 0) {
        ending.described +=
            ", and the image ends inside the entry at offset " + std::to_string(cutAfterEndMarker);
    }
    return ending;
}

// An entry's name and where its data begin, read again from the image.
struct StoredEntry {
    std::string name;  // up to a zero byte
    std::int64_t dataOffset = 0;
};

// One image: how its entries end, and a slot for every file entry.
struct Side {
    const sys::File& file;
    std::int64_t length = 0;  // when it was first read
    ImageEnding ending;
    std::vector<Slot> slots;
    // Entries whose files meet at one path with another entry of another name (case twins,
    // a file where a folder is, a GBK name and its UTF-8 spelling, ".." aliases), in order.
    std::vector<std::int64_t> meeting;
    bool meetingsUnchecked = false;  // past verify's limit of folders and files

    StoredEntry entryAt(std::int64_t offset) const {
        const std::string stored = storedNameAt(file, offset);
        return {stored.substr(0, stored.find('\0')), offset + entryHeadSize(stored.size())};
    }
    std::string nameAt(std::int64_t offset) const { return entryAt(offset).name; }
    // The slot of any entry, read again from the image.
    Slot slotAt(std::int64_t offset) const {
        const StoredEntry entry = entryAt(offset);
        std::uint8_t number[kNumberSize] = {};
        if (file.readAt(number, sizeof number,
                        entry.dataOffset - static_cast<std::int64_t>(kNumberSize)) !=
            sizeof number) {
            throw sys::Error(EIO, "read", file.path());
        }
        return {0, offset, readLe32(number), 1};
    }
    DiffEntry diffEntry(const Slot& slot) const {
        return {nameAt(slot.offset), slot.offset, slot.dataLength};
    }
    // The slot of the entry at `offset`, once the slots are in image order.
    const Slot& at(std::int64_t offset) const {
        return *std::lower_bound(
            slots.begin(), slots.end(), offset,
            [](const Slot& slot, std::int64_t wanted) { return slot.offset < wanted; });
    }
};

// `entry` against the entries before it: when its file meets the file or folder of an entry
// of another name, both are noted. (A name stored twice is told by the slots.)
void noteMeeting(Side& side, UnpackedTree& tree, const Entry& entry) {
    const UnpackedTree::Result result = tree.add(entry.parts, entry.offset);
    if (result.earlier >= 0 && side.nameAt(result.earlier) != entry.name) {
        side.meeting.push_back(result.earlier);
        side.meeting.push_back(entry.offset);
    }
}

// Two passes: the first counts the file entries (so that the slots are allocated once, at
// their size: a growing array would briefly need half as much again) and finds the entries
// that meet at one path.
void readEntries(Side& side) {
    std::size_t files = 0;
    std::int64_t cutAfterEndMarker = -1;
    {
        // In the first pass, so that its record is gone before the slots are made. Where
        // file names follow the Windows rules the most entries meet: case counts least.
        UnpackedTree tree(side.file, true);
        const ImageScan scan =
            scanImage(side.file, ScanOptions{.checksum = false, .bufferSize = kBufferSize},
                      [&](const Entry& entry) {
                          files += entry.isFile() ? 1u : 0u;
                          const bool cut =
                              entry.kind == EntryKind::Cut || (entry.isFile() && !entry.complete);
                          if (cut && entry.afterEndMarker) {
                              cutAfterEndMarker = entry.offset;
                          }
                          if (entry.isFile() && !entry.refused) {
                              noteMeeting(side, tree, entry);
                          }
                      });
        if (scan.readError) {
            throw *scan.readError;
        }
        side.length = scan.fileLength;
        side.ending = endingOf(scan, cutAfterEndMarker);
        side.meetingsUnchecked = tree.limitReached() || tree.pastOffsets();
    }
    std::sort(side.meeting.begin(), side.meeting.end());
    side.meeting.erase(std::unique(side.meeting.begin(), side.meeting.end()), side.meeting.end());
    side.slots.reserve(files);
    ImageReader input(side.file, kHeaderSize, side.length, kBufferSize);
    EntryReader reader(input);
    while (const Entry* entry = reader.next()) {
        if (entry->isFile()) {
            side.slots.push_back(
                {NameHashes::hashOf(entry->name), entry->offset, entry->dataLength, 1});
        }
    }
    if (input.readError()) {
        throw *input.readError();
    }
}

// Folds the slots [begin, end), which share a hash and are in image order, into one slot for
// each name among them: the last entry, the one unpacking keeps, with the times it is stored.
// Folded slots get the offset -1.
void foldRun(Side& side, std::size_t begin, std::size_t end) {
    std::vector<Slot>& slots = side.slots;
    for (std::size_t i = begin; i < end; ++i) {
        slots[i].times = 0;  // not yet looked at
    }
    for (std::size_t i = begin; i < end; ++i) {
        if (slots[i].times > 0 || slots[i].offset < 0) {
            continue;
        }
        const std::string name = side.nameAt(slots[i].offset);
        std::size_t last = i;
        std::uint32_t times = 1;
        for (std::size_t j = i + 1; j < end; ++j) {
            if (slots[j].times == 0 && slots[j].offset >= 0 &&
                side.nameAt(slots[j].offset) == name) {
                slots[last].offset = -1;
                last = j;
                ++times;
            }
        }
        slots[last].times = times;
    }
}

// Leaves one slot for each name, ordered by hash.
void keepLastOfEachName(Side& side) {
    std::vector<Slot>& slots = side.slots;
    std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
        return a.key < b.key || (a.key == b.key && a.offset < b.offset);
    });
    for (std::size_t begin = 0; begin < slots.size();) {
        std::size_t end = begin + 1;
        while (end < slots.size() && slots[end].key == slots[begin].key) {
            ++end;
        }
        if (end - begin > 1) {
            foldRun(side, begin, end);
        }
        begin = end;
    }
    std::erase_if(slots, [](const Slot& slot) { return slot.offset < 0; });
}

// Pairs the slots of one hash, [a, aEnd) of the first image with [b, bEnd) of the second,
// by their names read again.
void matchRun(Side& first, std::size_t a, std::size_t aEnd, Side& second, std::size_t b,
              std::size_t bEnd) {
    std::vector<std::uint64_t> partnerOfA(aEnd - a, kUnmatched);
    std::vector<std::uint64_t> partnerOfB(bEnd - b, kUnmatched);
    for (std::size_t i = a; i < aEnd; ++i) {
        const std::string name = first.nameAt(first.slots[i].offset);
        for (std::size_t j = b; j < bEnd; ++j) {
            if (partnerOfB[j - b] == kUnmatched && second.nameAt(second.slots[j].offset) == name) {
                partnerOfA[i - a] = static_cast<std::uint64_t>(second.slots[j].offset);
                partnerOfB[j - b] = static_cast<std::uint64_t>(first.slots[i].offset);
                break;
            }
        }
    }
    for (std::size_t i = a; i < aEnd; ++i) {
        first.slots[i].key = partnerOfA[i - a];
    }
    for (std::size_t j = b; j < bEnd; ++j) {
        second.slots[j].key = partnerOfB[j - b];
    }
}

// Each slot's key becomes the offset of its partner in the other image.
void matchNames(Side& first, Side& second) {
    std::vector<Slot>& a = first.slots;
    std::vector<Slot>& b = second.slots;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (j == b.size() || (i < a.size() && a[i].key < b[j].key)) {
            a[i++].key = kUnmatched;
        } else if (i == a.size() || b[j].key < a[i].key) {
            b[j++].key = kUnmatched;
        } else {
            const std::uint64_t key = a[i].key;
            std::size_t aEnd = i + 1;
            while (aEnd < a.size() && a[aEnd].key == key) {
                ++aEnd;
            }
            std::size_t bEnd = j + 1;
            while (bEnd < b.size() && b[bEnd].key == key) {
                ++bEnd;
            }
            matchRun(first, i, aEnd, second, j, bEnd);
            i = aEnd;
            j = bEnd;
        }
    }
}

void sortByOffset(std::vector<Slot>& slots) {
    std::sort(slots.begin(), slots.end(),
              [](const Slot& a, const Slot& b) { return a.offset < b.offset; });
}

std::uint32_t dataPresent(const Side& side, const StoredEntry& entry, std::uint32_t length) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(side.length - entry.dataOffset, 0, length));
}

// Byte for byte, as far as each image holds the data.
bool sameData(const Side& first, const Slot& a, const Side& second, const Slot& b,
              std::vector<char>& bufferA, std::vector<char>& bufferB) {
    if (a.dataLength != b.dataLength) {
        return false;
    }
    const StoredEntry entryA = first.entryAt(a.offset);
    const StoredEntry entryB = second.entryAt(b.offset);
    const std::uint32_t present = dataPresent(first, entryA, a.dataLength);
    if (present != dataPresent(second, entryB, b.dataLength)) {
        return false;
    }
    std::int64_t done = 0;
    while (done < present) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(present - done, static_cast<std::int64_t>(kBufferSize)));
        const std::size_t gotA = first.file.readAt(bufferA.data(), want, entryA.dataOffset + done);
        const std::size_t gotB = second.file.readAt(bufferB.data(), want, entryB.dataOffset + done);
        if (gotA != gotB || std::memcmp(bufferA.data(), bufferB.data(), gotA) != 0) {
            return false;
        }
        if (gotA < want) {
            return true;  // both ended here
        }
        done += static_cast<std::int64_t>(want);
    }
    return true;
}

std::vector<HeaderDifference> headerDifferences(const sys::File& first, const sys::File& second) {
    std::string a(kHeaderSize, '\0');
    std::string b(kHeaderSize, '\0');
    a.resize(first.readAt(a.data(), a.size(), 0));
    b.resize(second.readAt(b.data(), b.size(), 0));
    struct Field {
        const char* name;
        std::size_t offset;
        std::size_t size;
        bool number;
    };
    static constexpr Field kFields[] = {
        {"header magic", kMagicOffset, kHeaderMagic.size(), false},
        {"image size", kImageSizeOffset, kNumberSize, true},
        {"image checksum", kChecksumOffset, kNumberSize, true},
        {"reserved bytes 28-31", kChecksumOffset + kNumberSize, kNumberSize, false},
        {"header title", kTitleOffset, kHeaderTitle.size(), false},
        {"reserved bytes 59-63", kTitleOffset + kHeaderTitle.size(),
         kHeaderSize - kTitleOffset - kHeaderTitle.size(), false},
    };
    auto shown = [](const std::string& bytes, const Field& field) -> std::string {
        if (bytes.size() < field.offset + field.size) {
            return "(missing: the file is shorter than the header)";
        }
        if (field.number) {
            const auto value =
                readLe32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + field.offset);
            return field.offset == kChecksumOffset ? hexNumber(value) : std::to_string(value);
        }
        return quotedBytes(std::string_view(bytes).substr(field.offset, field.size));
    };
    std::vector<HeaderDifference> result;
    for (const Field& field : kFields) {
        std::string valueA = shown(a, field);
        std::string valueB = shown(b, field);
        if (valueA != valueB) {
            result.push_back({field.name, std::move(valueA), std::move(valueB)});
        }
    }
    return result;
}

// Hands every finding to the visitor, in the order DiffVisitor gives.
void report(const Side& first, const Side& second, DiffVisitor& visitor, DiffSummary& summary) {
    for (const Slot& slot : first.slots) {
        if (slot.key == kUnmatched) {
            ++summary.removed;
            visitor.removed(first.diffEntry(slot));
        }
    }
    for (const Slot& slot : second.slots) {
        if (slot.key == kUnmatched) {
            ++summary.added;
            visitor.added(second.diffEntry(slot));
        }
    }
    std::vector<char> bufferA(kBufferSize);
    std::vector<char> bufferB(kBufferSize);
    std::int64_t lastPartner = -1;
    for (const Slot& slot : first.slots) {
        if (slot.key == kUnmatched) {
            continue;
        }
        const Slot& partner = second.at(static_cast<std::int64_t>(slot.key));
        // A name stored more than once has no one place: order is told by the others.
        if (slot.times == 1 && partner.times == 1) {
            summary.reordered = summary.reordered || partner.offset < lastPartner;
            lastPartner = partner.offset;
        }
        if (sameData(first, slot, second, partner, bufferA, bufferB)) {
            ++summary.same;
        } else {
            ++summary.changed;
            visitor.changed({first.diffEntry(slot), second.diffEntry(partner)});
        }
    }
    for (const Slot& slot : first.slots) {
        const std::uint32_t times2 =
            slot.key == kUnmatched ? 0 : second.at(static_cast<std::int64_t>(slot.key)).times;
        summary.timesDiffer = summary.timesDiffer || (times2 > 0 && times2 != slot.times);
        if (slot.times > 1 || times2 > 1) {
            ++summary.repeated;
            visitor.repeated({first.nameAt(slot.offset), slot.times, times2});
        }
    }
    for (const Slot& slot : second.slots) {
        if (slot.key == kUnmatched && slot.times > 1) {
            ++summary.repeated;
            visitor.repeated({second.nameAt(slot.offset), 0, slot.times});
        }
    }
}

// The entries that meet at one path in either image, compared in their order: unpacking
// writes them in turn, so another order, name or data gives other files.
void compareMeetings(const Side& first, const Side& second, DiffVisitor& visitor,
                     DiffSummary& summary) {
    summary.meetingsUnchecked = first.meetingsUnchecked || second.meetingsUnchecked;
    std::vector<char> bufferA(kBufferSize);
    std::vector<char> bufferB(kBufferSize);
    const std::size_t count = std::max(first.meeting.size(), second.meeting.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<Slot> a;
        std::optional<Slot> b;
        if (i < first.meeting.size()) {
            a = first.slotAt(first.meeting[i]);
        }
        if (i < second.meeting.size()) {
            b = second.slotAt(second.meeting[i]);
        }
        if (a && b && first.nameAt(a->offset) == second.nameAt(b->offset) &&
            sameData(first, *a, second, *b, bufferA, bufferB)) {
            continue;
        }
        summary.meetingsDiffer = true;
        MeetingDifference difference;
        if (a) {
            difference.first = first.diffEntry(*a);
        }
        if (b) {
            difference.second = second.diffEntry(*b);
        }
        visitor.met(difference);
        return;
    }
}

// Gathers every finding.
class Gatherer : public DiffVisitor {
public:
    explicit Gatherer(ImageDifference& difference) : m_difference(difference) {}
    void header(const HeaderDifference& field) override { m_difference.header.push_back(field); }
    void ending(int image, const ImageEnding& ending) override {
        (image == 1 ? m_difference.ending1 : m_difference.ending2) = ending;
    }
    void removed(const DiffEntry& entry) override { m_difference.removed.push_back(entry); }
    void added(const DiffEntry& entry) override { m_difference.added.push_back(entry); }
    void changed(const ChangedEntry& entry) override { m_difference.changed.push_back(entry); }
    void repeated(const RepeatedName& name) override { m_difference.repeated.push_back(name); }
    void met(const MeetingDifference& meeting) override { m_difference.met.push_back(meeting); }

private:
    ImageDifference& m_difference;
};

}  // namespace

DiffSummary diffImages(const sys::File& first, const sys::File& second, DiffVisitor& visitor) {
    for (const HeaderDifference& field : headerDifferences(first, second)) {
        visitor.header(field);
    }
    Side a{first, 0, {}, {}, {}, false};
    Side b{second, 0, {}, {}, {}, false};
    readEntries(a);
    keepLastOfEachName(a);
    readEntries(b);
    keepLastOfEachName(b);
    DiffSummary summary;
    summary.endingsDiffer = !a.ending.alike(b.ending);
    visitor.ending(1, a.ending);
    visitor.ending(2, b.ending);
    matchNames(a, b);
    sortByOffset(a.slots);
    sortByOffset(b.slots);
    report(a, b, visitor, summary);
    compareMeetings(a, b, visitor, summary);
    return summary;
}

ImageDifference diffImages(const sys::File& first, const sys::File& second) {
    ImageDifference difference;
    Gatherer gatherer(difference);
    difference.summary = diffImages(first, second, gatherer);
    difference.reordered = difference.summary.reordered;
    return difference;
}

}  // namespace hxf
