/*
 * Writes an image's entries one at a time through an ImageWriter: the head with the data length
 * the caller announces, then the data. Calls go begin, the appends, end. The appends share a
 * running count, so together they take no more than was announced.
 */
#include "hxf/format/EntryWriter.h"

#include "hxf/format/ImageWriter.h"

namespace hxf {

NameOverLimit::NameOverLimit(std::size_t size)
    : std::runtime_error("longer than the " + std::to_string(kNameLimit) +
                         " bytes a name may have"),
      m_size(size) {}

void EntryWriter::checkName(std::string_view storedName) {
    if (storedName.size() > kNameLimit) {
        throw NameOverLimit(storedName.size());
    }
}

void EntryWriter::begin(std::string_view storedName, std::uint32_t dataLength,
                        std::uint8_t spacer) {
    checkName(storedName);
    const std::int64_t start = m_image.size();
    m_image.appendLe32(static_cast<std::uint32_t>(storedName.size()));
    m_image.append(storedName.data(), storedName.size());
    m_image.append(&spacer, kSpacerSize);
    m_image.appendLe32(dataLength);
    // Remembered for end(), which may have to correct this field after the data have gone out
    // behind it.
    m_dataLengthAt = start + entryDataLengthOffset(storedName.size());
    m_announced = dataLength;
    m_written = 0;
}

std::uint64_t EntryWriter::appendData(sys::File& source, const AfterChunk& afterChunk) {
    const std::uint64_t got = m_image.appendFrom(source, m_announced - m_written, afterChunk);
    m_written += got;
    return got;
}

std::uint64_t EntryWriter::appendDataRange(const sys::File& source, std::int64_t offset,
                                           const AfterChunk& afterChunk) {
    const std::uint64_t got =
        m_image.appendRange(source, offset, m_announced - m_written, afterChunk);
    m_written += got;
    return got;
}

std::uint32_t EntryWriter::end() {
    const auto written = static_cast<std::uint32_t>(m_written);
    // When a source runs short, say 60 bytes of 100 announced, the field is patched to 60;
    // otherwise a reader would take the next entries for data of this one.
    if (written < m_announced) {
        m_image.patchLe32(m_dataLengthAt, written);
    }
    return written;
}

}  // namespace hxf
