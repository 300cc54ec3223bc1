// A TIFF's chain of IFDs walked from its header: each IFD and each strip or tile it lists
// must lie inside the file, and a chain that comes back to an IFD already seen is damaged
// (a reader would go round it for ever, or stop where it pleases).
#include <algorithm>
#include <array>
#include <set>

#include "bytes/ByteOrder.h"
#include "pictures/ByteCursor.h"
#include "pictures/Whole.h"

namespace pictures {

namespace {

constexpr std::uint32_t kStripOffsets = 273;
constexpr std::uint32_t kStripByteCounts = 279;
constexpr std::uint32_t kTileOffsets = 324;
constexpr std::uint32_t kTileByteCounts = 325;
constexpr std::uint32_t kShort = 3;
constexpr std::uint32_t kLong = 4;
constexpr std::uint64_t kEntrySize = 12;

// One entry's values: where they are (inline in the entry or at an offset) and how many.
struct Values {
    bool present = false;
    std::uint32_t type = 0;
    std::uint32_t count = 0;
    std::uint64_t at = 0;
};

class Walk {
public:
    Walk(const ByteSource& bytes, bool bigEndian)
        : m_bytes(bytes),
          m_bigEndian(bigEndian),
          m_ifd(bytes),
          m_offsets(bytes),
          m_counts(bytes),
          m_budget(bytes.size()) {}

    Wholeness run(std::uint32_t first);

private:
    // Takes `bytes` from the budget; false when it is spent.
    bool spend(std::uint64_t bytes) {
        if (bytes > m_budget) {
            return false;
        }
        m_budget -= bytes;
        m_spent += bytes;
        return true;
    }
    Wholeness ifd(std::uint64_t at, std::uint32_t& next);
    bool entry(Values (&found)[4]);
    // The parts (strips or tiles) that `offsets` and `counts` list, each inside the file.
    Wholeness parts(const Values& offsets, const Values& counts, const char* kind);
    bool value(ByteCursor& cursor, const Values& values, std::uint32_t& out);

    const ByteSource& m_bytes;
    bool m_bigEndian;
    ByteCursor m_ifd;
    ByteCursor m_offsets;
    ByteCursor m_counts;
    std::uint64_t m_end = 8;
    // The bytes of entries and tables the walk may read: a file's IFDs and tables that do not
    // overlap fit before its end, so a walk that reads more (IFDs or tables laid over each
    // other to make the walk long) is damaged, and the work stays bounded by the file's size.
    std::uint64_t m_budget;
    std::uint64_t m_spent = 0;
};

constexpr const char* kOverlaid = "its IFDs or tables are laid over each other";

Wholeness damaged(const std::string& what) {
    return {false, 0, "the TIFF data is damaged or cut short (" + what + ")"};
}

Wholeness Walk::run(std::uint32_t first) {
    std::set<std::uint64_t> seen;
    std::uint32_t next = first;
    while (next != 0) {
        if (!seen.insert(next).second) {
            return damaged("its chain of IFDs returns to byte " + std::to_string(next));
        }
        const std::uint64_t at = next;
        if (Wholeness verdict = ifd(at, next); !verdict.reason.empty()) {
            return verdict;
        }
    }
    // Judged against the picture's end, not the file's, so that bytes after it change nothing.
    if (m_spent > m_end) {
        return damaged(kOverlaid);
    }
    return {true, m_end, {}};
}

bool Walk::entry(Values (&found)[4]) {
    std::uint32_t tag = 0;
    std::uint32_t type = 0;
    std::uint32_t count = 0;
    if (!m_ifd.u16(tag, m_bigEndian) || !m_ifd.u16(type, m_bigEndian) ||
        !m_ifd.u32(count, m_bigEndian)) {
        return false;
    }
    const std::uint64_t valueAt = m_ifd.at();
    std::uint32_t raw = 0;
    if (!m_ifd.u32(raw, m_bigEndian)) {
        return false;
    }
    int slot = -1;
    switch (tag) {
        case kStripOffsets:
            slot = 0;
            break;
        case kStripByteCounts:
            slot = 1;
            break;
        case kTileOffsets:
            slot = 2;
            break;
        case kTileByteCounts:
            slot = 3;
            break;
        default:
            return true;
    }
    Values& values = found[slot];
    values = {true, type, count, valueAt};
    const std::uint64_t size = type == kShort ? 2 : 4;
    if (std::uint64_t{count} * size > 4) {
        values.at = raw;  // the values are elsewhere, at this offset
    }
    return true;
}

bool Walk::value(ByteCursor& cursor, const Values& values, std::uint32_t& out) {
    return values.type == kShort ? cursor.u16(out, m_bigEndian) : cursor.u32(out, m_bigEndian);
}

Wholeness Walk::parts(const Values& offsets, const Values& counts, const char* kind) {
    if (!offsets.present || !counts.present) {
        return {};  // readers make do without the counts; nothing to check
    }
    const std::string outside =
        std::string("a ") + kind + " of the TIFF data lies outside the file";
    for (const Values* values : {&offsets, &counts}) {
        const std::uint64_t size = values->type == kShort ? 2 : 4;
        if ((values->type != kShort && values->type != kLong) || values->at > m_bytes.size() ||
            std::uint64_t{values->count} * size > m_bytes.size() - values->at) {
            return damaged(std::string("the table of its ") + kind + "s lies outside the file");
        }
        m_end = std::max(m_end, values->at + values->count * size);
    }
    if (!spend(std::uint64_t{offsets.count} * (offsets.type == kShort ? 2 : 4)) ||
        !spend(std::uint64_t{counts.count} * (counts.type == kShort ? 2 : 4))) {
        return damaged(kOverlaid);
    }
    m_offsets.seek(offsets.at);
    m_counts.seek(counts.at);
    const std::uint32_t n = std::min(offsets.count, counts.count);
    for (std::uint32_t k = 0; k < n; ++k) {
        std::uint32_t at = 0;
        std::uint32_t count = 0;
        if (!value(m_offsets, offsets, at) || !value(m_counts, counts, count)) {
            return damaged(std::string("the table of its ") + kind + "s lies outside the file");
        }
        if (at > m_bytes.size() || count > m_bytes.size() - at) {
            return {false, 0, outside};
        }
        m_end = std::max<std::uint64_t>(m_end, std::uint64_t{at} + count);
    }
    return {};
}

Wholeness Walk::ifd(std::uint64_t at, std::uint32_t& next) {
    const Wholeness outside =
        damaged("its IFD at byte " + std::to_string(at) + " lies outside the file");
    m_ifd.seek(at);
    std::uint32_t count = 0;
    if (at > m_bytes.size() || !m_ifd.u16(count, m_bigEndian) ||
        m_ifd.left() < count * kEntrySize + 4) {
        return outside;
    }
    if (!spend(2 + count * kEntrySize + 4)) {
        return damaged(kOverlaid);
    }
    Values found[4];
    for (std::uint32_t k = 0; k < count; ++k) {
        if (!entry(found)) {
            return outside;
        }
    }
    if (!m_ifd.u32(next, m_bigEndian)) {
        return outside;
    }
    m_end = std::max(m_end, m_ifd.at());
    if (Wholeness strips = parts(found[0], found[1], "strip"); !strips.reason.empty()) {
        return strips;
    }
    return parts(found[2], found[3], "tile");
}

}  // namespace

Wholeness tiffWholeness(const ByteSource& bytes) {
    std::array<std::uint8_t, 8> header{};
    if (!bytes.readExact(0, header)) {
        return damaged("its header is cut short");
    }
    const bool little = header[0] == 'I' && header[1] == 'I';
    const bool big = header[0] == 'M' && header[1] == 'M';
    const std::uint32_t magic =
        big ? endian::readBe16(header.data() + 2) : endian::readLe16(header.data() + 2);
    constexpr std::uint32_t kClassic = 42;
    constexpr std::uint32_t kBig = 43;
    if ((!little && !big) || (magic != kClassic && magic != kBig)) {
        return damaged("it does not begin with a TIFF header");
    }
    if (magic == kBig) {
        return {true, bytes.size(), {}};  // BigTIFF: not checked
    }
    ByteCursor cursor(bytes, 4);
    std::uint32_t first = 0;
    cursor.u32(first, big);
    return Walk(bytes, big).run(first);
}

}  // namespace pictures
