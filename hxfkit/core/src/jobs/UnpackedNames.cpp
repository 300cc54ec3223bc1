/*
 * Keeps one table entry for each path an unpack meets, holding the offset of the entry that named
 * it and a state. record and find both go through slotOf, which hashes the folded path and
 * confirms a match by reading the name from the image again. Both can therefore throw
 * NameNotReadAgain.
 */
#include "UnpackedNames.h"

#include <cerrno>

#include "hxf/format/EntryReader.h"
#include "hxf/format/StoredName.h"
#include "hxf/names/NameHashes.h"
#include "names/CaseFolding.h"
#include "sys/OutputFolder.h"

namespace hxf {

namespace {

// A payload: the entry's offset, then two bits of state.
constexpr unsigned kStateBits = 2;
constexpr std::uint64_t kStateMask = (1u << kStateBits) - 1;
constexpr unsigned kOffsetBits = 40;  // images up to 1 TiB

}  // namespace

UnpackedNames::UnpackedNames(const sys::File& image, bool foldCase)
    : m_image(image), m_foldCase(foldCase), m_paths(kOffsetBits + kStateBits) {}

std::string UnpackedNames::placeOf(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& part : sys::OutputFolder::resolve(parts)) {
        path += path.empty() ? "" : "/";
        path += part;
    }
    return path;
}

std::string UnpackedNames::keyOf(std::string_view path) const {
    return m_foldCase ? names::caseFolded(path) : std::string(path);
}

// The confirming name takes the same way as the key did, placeOf and then keyOf, so both sides are
// resolved and folded alike.
std::optional<PackedNameTable::Slot> UnpackedNames::slotOf(const std::string& key) const {
    return m_paths.find(NameHashes::hashOf(key), [this, &key](std::uint64_t payload) {
        const auto offset = static_cast<std::int64_t>(payload >> kStateBits);
        try {
            return keyOf(placeOf(entryNameParts(storedNameAt(m_image, offset)).parts)) == key;
        } catch (const sys::Error& error) {
            throw NameNotReadAgain{error};
        }
    });
}

void UnpackedNames::record(std::string_view path, std::int64_t offset, State state) {
    const std::string key = keyOf(path);
    if (const auto slot = slotOf(key)) {
        const std::uint64_t payload = m_paths.payload(*slot);
        // Relies on the order of the State values: kWritten replaces kInImage, never the reverse.
        // The offset stays that of the first entry recorded for the path.
        if ((payload & kStateMask) < state) {
            m_paths.setPayload(*slot, (payload & ~kStateMask) | state);
        }
        return;
    }
    // A larger offset would not fit the 40 bits left beside the state.
    if (offset >= std::int64_t{1} << kOffsetBits) {
        throw NameNotReadAgain{sys::Error(EFBIG, "read", m_image.path())};
    }
    // Offset 0x100 with kInImage packs to 0x401. The table refuses a payload of 0, so offset 0
    // needs a state other than kUnknown.
    m_paths.add(NameHashes::hashOf(key), static_cast<std::uint64_t>(offset) << kStateBits | state);
}

UnpackedNames::State UnpackedNames::find(std::string_view path) const {
    const auto slot = slotOf(keyOf(path));
    return slot ? static_cast<State>(m_paths.payload(*slot) & kStateMask) : kUnknown;
}

}  // namespace hxf
