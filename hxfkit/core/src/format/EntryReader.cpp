#include "hxf/format/EntryReader.h"

#include <algorithm>

#include "hxf/format/HxfLayout.h"
#include "hxf/names/EntryName.h"

namespace hxf {

EntryNameParts entryNameParts(std::string_view stored) {
    EntryNameParts result;
    result.name = stored.substr(0, stored.find('\0'));
    result.parts = decodeEntryName(result.name);
    // Where unpacking keeps the files it replaces is no place for an entry either.
    result.refused = !staysInside(result.parts) || liesInKeptFolder(result.parts);
    return result;
}

const Entry* EntryReader::next(std::size_t headSize) {
    skipData();
    if (m_reader.atEnd()) {
        return nullptr;
    }
    const bool afterEndMarker = m_firstEndMarker >= 0;
    m_entry = Entry{};  // keeps nothing of the one before
    Entry& entry = m_entry;
    entry.offset = m_reader.position();
    entry.afterEndMarker = afterEndMarker;

    std::uint8_t number[kNumberSize];
    if (m_reader.read(number, kNumberSize) < kNumberSize) {
        entry.kind = EntryKind::Cut;
        return &entry;
    }
    entry.nameLength = readLe32(number);
    if (!isFileNameLength(entry.nameLength)) {
        entry.kind =
            entry.nameLength == kEndMarker ? EntryKind::EndMarker : EntryKind::BadNameLength;
        if (entry.kind == EntryKind::EndMarker && m_firstEndMarker < 0) {
            m_firstEndMarker = entry.offset;
        }
        return &entry;  // the next entry starts right after these four bytes
    }
    const std::size_t got = m_reader.read(m_name, entry.nameLength);
    entry.stored = std::string_view(m_name, got);
    std::uint8_t spacerAndLength[kSpacerSize + kNumberSize];
    // An entry counts as a file only once its lengths are read too, so that an image
    // that ends inside them makes no empty file that would look like a real one.
    if (got < entry.nameLength ||
        m_reader.read(spacerAndLength, sizeof spacerAndLength) < sizeof spacerAndLength) {
        entry.kind = EntryKind::Cut;
        return &entry;
    }
    EntryNameParts name = entryNameParts(entry.stored);
    entry.name = name.name;
    entry.parts = std::move(name.parts);
    entry.refused = name.refused;
    entry.spacer = spacerAndLength[0];
    entry.dataLength = readLe32(spacerAndLength + kSpacerSize);
    m_dataLeft = entry.dataLength;
    entry.complete =
        static_cast<std::int64_t>(entry.dataLength) <= m_reader.end() - m_reader.position();
    if (headSize > 0) {
        m_head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(headSize, m_dataLeft)));
        const std::size_t read = m_reader.read(m_head.data(), m_head.size());
        // Where the input ended, nothing more of the data will come.
        m_dataLeft = read < m_head.size() ? 0 : m_dataLeft - read;
        entry.head = std::span(m_head.data(), read);
    }
    return &entry;
}

ImageReader::CopyResult EntryReader::copyData(sys::File& out,
                                              const std::function<bool()>& stopRequested) {
    ImageReader::CopyResult copy = m_reader.copyTo(out, m_dataLeft, stopRequested);
    m_dataLeft -= copy.consumed;
    return copy;
}

void EntryReader::skipData(std::uint64_t most) {
    const std::uint64_t size = std::min(most, m_dataLeft);
    if (size > 0) {
        const std::uint64_t skipped = m_reader.skip(size);
        // Where the input ended, nothing more of the data will come.
        m_dataLeft = skipped < size ? 0 : m_dataLeft - size;
    }
}

}  // namespace hxf
