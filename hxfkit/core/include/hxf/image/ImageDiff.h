// What differs between two images as unpacking them would show it: the names one holds and
// the other does not, the names whose data differ, and the header fields. Entries are
// matched by name (up to a zero byte, as unpacking names the file); for a name stored more
// than once, the last entry is compared, the one whose file unpacking keeps, and the name
// gets a line of its own. How each image's entries end (an image cut short, entries after
// the end marker) is told as well.
//
// Entries of either image that unpacking writes to one path under names of their own (case
// twins, a file and a folder of one name, a GBK name and its UTF-8 spelling, ".." aliases)
// are found as verify finds them, within its limit, and compared in their order.
//
// Memory holds 24 bytes an entry (a hash of its name, its offset and its data length),
// verify's record of folders and files, and two read buffers: names are read again from the images
// to confirm a match and to be shown, and results go to a visitor as they are found rather than
// gathering.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hxf/image/ImageScan.h"
#include "sys/File.h"

namespace hxf {

struct DiffEntry {
    std::string name;         // as stored, up to a zero byte
    std::int64_t offset = 0;  // where the entry begins in its image
    std::uint32_t dataLength = 0;
};

struct HeaderDifference {
    std::string field;
    std::string first;  // the values as shown
    std::string second;
};

struct ChangedEntry {
    DiffEntry first;
    DiffEntry second;
};

// A name stored more than once in either image: how often each stores it (0: not at all).
struct RepeatedName {
    std::string name;
    std::uint32_t times1 = 0;
    std::uint32_t times2 = 0;
};

// Entries whose files meet at one path (in either image) that do not agree in order, name or
// data: the first such pair, or an entry that only one image holds there.
struct MeetingDifference {
    std::optional<DiffEntry> first;
    std::optional<DiffEntry> second;
};

// How an image's entries end, as its scan found it.
struct ImageEnding {
    ScanEnd end = ScanEnd::EndMarker;
    std::int64_t endOffset = 0;
    std::uint64_t filesAfterEndMarker = 0;
    // Where an entry the image ends inside begins, when there is one after the end marker
    // (one before it is `end` itself); -1 otherwise.
    std::int64_t cutAfterEndMarker = -1;
    // "the end marker at offset 77 after 1 entry, and 2 entries after it"
    std::string described;

    bool regular() const {
        return end == ScanEnd::EndMarker && filesAfterEndMarker == 0 && cutAfterEndMarker < 0;
    }
    bool alike(const ImageEnding& other) const {
        return end == other.end && filesAfterEndMarker == other.filesAfterEndMarker &&
               (cutAfterEndMarker < 0) == (other.cutAfterEndMarker < 0);
    }
};

// Told the findings in this order: header fields, both endings, then removed, added,
// changed and repeated names, each in image order, then the first difference among entries
// that meet at one path.
class DiffVisitor {
public:
    virtual ~DiffVisitor() = default;
    virtual void header(const HeaderDifference&) {}
    virtual void ending(int /*image: 1 or 2*/, const ImageEnding&) {}
    virtual void removed(const DiffEntry&) {}
    virtual void added(const DiffEntry&) {}
    virtual void changed(const ChangedEntry&) {}
    virtual void repeated(const RepeatedName&) {}
    virtual void met(const MeetingDifference&) {}
};

struct DiffSummary {
    std::uint64_t added = 0;
    std::uint64_t removed = 0;
    std::uint64_t changed = 0;
    std::uint64_t same = 0;
    std::uint64_t repeated = 0;
    bool timesDiffer = false;    // a name both hold is stored a different number of times
    bool endingsDiffer = false;  // the images' entries do not end alike
    bool reordered = false;      // the names both hold come in another order
    // Entries that meet at one path (case twins, a file and a folder of one name, a GBK name
    // and its UTF-8 spelling, ".." aliases) do not agree in order, name or data.
    bool meetingsDiffer = false;
    // An image makes more folders and files than verify follows: meetings past that were
    // not looked for.
    bool meetingsUnchecked = false;

    // Header fields and order aside.
    bool differ() const {
        return added > 0 || removed > 0 || changed > 0 || timesDiffer || endingsDiffer ||
               meetingsDiffer;
    }
};

// Throws sys::Error when an image cannot be read.
DiffSummary diffImages(const sys::File& first, const sys::File& second, DiffVisitor& visitor);

// Everything gathered, for small images.
struct ImageDifference {
    std::vector<HeaderDifference> header;
    ImageEnding ending1;
    ImageEnding ending2;
    std::vector<DiffEntry> added;    // in the second image only, in its order
    std::vector<DiffEntry> removed;  // in the first image only, in its order
    std::vector<ChangedEntry> changed;
    std::vector<RepeatedName> repeated;
    std::vector<MeetingDifference> met;
    DiffSummary summary;
    bool reordered = false;

    bool entriesDiffer() const { return summary.differ(); }
};
ImageDifference diffImages(const sys::File& first, const sys::File& second);

}  // namespace hxf
