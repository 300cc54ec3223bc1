// The checks verify makes of what entries hold, from the first bytes of each entry's data as
// the scan passes them: data that begin as an ANI1 animation must be a whole one (its frame
// headers are read where they lie, nothing more), and a name ending in ".ani" must not hold
// a picture nor an animation whose magic is damaged; other data under ".ani", and data under
// ".bmp" that are no whole BMP (pictures/BmpWhole.h), are warnings only, as firmware may keep
// anything under a name.
#pragma once

#include <cstdint>

#include "CheckFindings.h"
#include "hxf/format/EntryReader.h"
#include "hxf/image/ImageVerification.h"
#include "sys/File.h"

namespace hxf {

class PayloadChecks {
public:
    explicit PayloadChecks(const sys::File& image) : m_image(image) {}

    // The image's length when the scan began: no data are read beyond it.
    void setImageLength(std::int64_t length) { m_fileLength = length; }

    // A record of the scan, with at least kPayloadHeadSize bytes of its data in Entry::head.
    void add(const Entry& entry);

    ImageCheck animations() const;
    ImageCheck namedData() const;

private:
    // Reads the header and the frame headers of `length` bytes of data at `dataOffset`.
    void judgeAnimation(std::int64_t dataOffset, std::uint64_t length, const std::string& shown);
    // For data named .ani that do not begin as ANI1: true (and counted as an animation that
    // is not whole) when they are one whose magic is damaged.
    bool judgeDamagedMagic(std::int64_t dataOffset, std::uint64_t length, const std::string& shown);

    const sys::File& m_image;
    std::int64_t m_fileLength = 0;
    std::uint64_t m_animations = 0;  // entries whose data begin as an ANI1 animation
    std::uint64_t m_notWhole = 0;    // of those, the ones that are not whole
    std::uint64_t m_pictures = 0;    // pictures named .ani
    Findings m_wrong;                // both kinds, in image order
    std::uint64_t m_named = 0;       // other entries named .ani, and entries named .bmp
    Findings m_otherData;            // of those, the ones whose data are not as named
    Findings m_explorer;             // Explorer's desktop.ini and thumbnail caches
};

}  // namespace hxf
