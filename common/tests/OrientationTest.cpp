// Which way up a picture is shown, decided on its bytes: small JPEG, TIFF and WebP files made
// here with an orientation tag, the same damaged, and a picture turned upright each of the
// 8 ways.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TempFolder.h"
#include "pictures/Orientation.h"
#include "sys/Error.h"
#include "sys/File.h"

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Tags and field types under the numbers TIFF gives them. The other tags are there so that an IFD
// also holds entries to be stepped over.
constexpr std::uint16_t kImageWidth = 0x0100;
constexpr std::uint16_t kSoftware = 0x0131;
constexpr std::uint16_t kOrientation = 0x0112;
constexpr std::uint16_t kAscii = 2;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;

// Appends the low 16 bits of v: 0x0112 becomes 01 12 when big and 12 01 otherwise. Higher bits are
// dropped, so a caller's value must fit.
void put16(Bytes& b, std::uint32_t v, bool big) {
    const auto high = static_cast<std::uint8_t>(v >> 8);
    const auto low = static_cast<std::uint8_t>(v);
    b.insert(b.end(), big ? std::initializer_list<std::uint8_t>{high, low}
                          : std::initializer_list<std::uint8_t>{low, high});
}
// Orders the two halves as put16 orders the bytes within them, so 8 becomes 00 00 00 08 when big
// and 08 00 00 00 otherwise.
void put32(Bytes& b, std::uint32_t v, bool big) {
    put16(b, big ? v >> 16 : v & 0xFFFF, big);
    put16(b, big ? v & 0xFFFF : v >> 16, big);
}
void text(Bytes& b, std::string_view t) {
    b.insert(b.end(), t.begin(), t.end());
}
// The left side is taken by value, so joining leaves both operands as they were.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Cuts a file short after n bytes. n must not exceed b.size(), as the iterator arithmetic is not
// checked.
Bytes first(const Bytes& b, std::size_t n) {
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}
// Alters one byte of a copy, so one good file serves many cases. at() throws for a position
// outside the file.
Bytes with(Bytes b, std::size_t at, std::uint8_t value) {
    b.at(at) = value;
    return b;
}

// One 12-byte IFD entry before it is encoded. Where the values would not fit in the last 4 bytes,
// value is the offset to them, and tiff() writes nothing at that offset.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;  // a single SHORT is written in the first 2 of the entry's last 4 bytes
};

// The value is not held to 1 to 8, so that the damaged cases can pass 0 and 9.
Entry orientation(std::uint32_t value) {
    return {kOrientation, kShort, 1, value};
}

// A TIFF structure: the header, then each IFD in turn from byte 8, each pointing to the
// next; the last points to none, or back to the first when `loop`.
Bytes tiff(bool big, const std::vector<std::vector<Entry>>& ifds, bool loop = false) {
    Bytes b;
    text(b, big ? "MM" : "II");
    put16(b, 42, big);
    put32(b, 8, big);
    for (std::size_t k = 0; k < ifds.size(); ++k) {
        put16(b, static_cast<std::uint32_t>(ifds[k].size()), big);
        for (const Entry& e : ifds[k]) {
            put16(b, e.tag, big);
            put16(b, e.type, big);
            put32(b, e.count, big);
            // A lone SHORT takes the first half of the 4-byte field: 6 is 00 06 00 00 when big.
            // Through put32 it would be 00 00 00 06, and a reader of the first 2 bytes would get
            // 0. Two SHORTs fill the field, so 0x00060006 reads as 6 and 6 in either byte order.
            if (e.type == kShort && e.count == 1) {
                put16(b, e.value, big);
                put16(b, 0, big);
            } else {
                put32(b, e.value, big);
            }
        }
        const bool last = k + 1 == ifds.size();
        // b.size() is still the position of this 4-byte pointer, so the next IFD begins 4 bytes
        // further on: after a first IFD of one entry the pointer lies at 22 and holds 26.
        put32(b, last ? (loop ? 8 : 0) : static_cast<std::uint32_t>(b.size() + 4), big);
    }
    return b;
}

// IFD0 with the width, then the tag: the entry at bytes 22 to 34.
Bytes tiffWith(bool big, std::uint32_t value) {
    // The structure is 38 bytes long: 8 of header, 2 of count, 2 × 12 of entries and 4 of next
    // pointer. The damaged cases count on these positions.
    return tiff(big, {{{kImageWidth, kLong, 1, 2}, orientation(value)}});
}

// A JPEG segment's length is big-endian and counts its own 2 bytes but not the marker, so a
// 14-byte payload gives 16. A payload over 65533 bytes would wrap the length in put16.
Bytes segment(std::uint8_t code, const Bytes& payload) {
    Bytes b{0xFF, code};
    put16(b, static_cast<std::uint32_t>(payload.size() + 2), true);
    return b + payload;
}
Bytes exifSegment(const Bytes& tiffStructure) {
    Bytes payload;
    // The explicit length keeps the two zero bytes, which a view made from the literal alone would
    // lose.
    text(payload, std::string_view("Exif\0\0", 6));
    return segment(0xE1, payload + tiffStructure);
}
Bytes app0() {
    Bytes payload;
    text(payload, std::string_view("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14));
    return segment(0xE0, payload);
}
// A start of scan and its entropy-coded data, with a stuffed 0xFF and a restart marker.
Bytes scan() {
    // The header takes 10 bytes: 2 of marker, 2 of length and 6 of payload. One damaged case cuts
    // the scan there to leave it without data.
    return segment(0xDA, {0x01, 0x01, 0x00, 0x00, 0x3F, 0x00}) +
           Bytes{0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56};
}
// The start marker, `before` the first scan, the scan, `after` it, the end marker.
Bytes jpeg(const std::vector<Bytes>& before, const std::vector<Bytes>& after = {}) {
    Bytes b{0xFF, 0xD8};
    for (const Bytes& part : before) {
        b = b + part;
    }
    // The scan divides the segments that can decide the orientation from those that cannot: a tag
    // behind it is expected to be ignored.
    b = b + scan();
    for (const Bytes& part : after) {
        b = b + part;
    }
    return b + Bytes{0xFF, 0xD9};
}

// The name must have 4 characters, as nothing pads it. The size is little-endian and leaves out
// the 8-byte chunk header and the pad byte, so 5 bytes of payload are recorded as 5 but take 6.
Bytes chunk(std::string_view name, const Bytes& payload) {
    Bytes b;
    text(b, name);
    put32(b, static_cast<std::uint32_t>(payload.size()), false);
    b = b + payload;
    if (payload.size() % 2 == 1) {
        b.push_back(0);
    }
    return b;
}
Bytes webp(const std::vector<Bytes>& chunks) {
    Bytes body;
    text(body, "WEBP");
    for (const Bytes& c : chunks) {
        body = body + c;
    }
    Bytes b;
    text(b, "RIFF");
    // The RIFF size counts "WEBP" and the chunks but not the 8 bytes before them, so a file of 96
    // bytes records 88.
    put32(b, static_cast<std::uint32_t>(body.size()), false);
    return b + body;
}
// The extended header (with its EXIF flag) and a still picture's chunk of odd length, so
// that the EXIF chunk after them lies after a pad byte.
std::vector<Bytes> webpBefore() {
    return {chunk("VP8X", {0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0}), chunk("VP8L", {0x2F, 0, 0, 0, 0})};
}
// Gives the structure the same 6-byte prefix as in a JPEG segment. The tests also put the
// structure into a WebP without it, and both forms must be read.
Bytes exifPrefixed(const Bytes& tiffStructure) {
    Bytes b;
    text(b, std::string_view("Exif\0\0", 6));
    return b + tiffStructure;
}

Orientation orientationOf(CheckedFormat format, const Bytes& bytes) {
    return exifOrientationOf(format, SpanBytes(bytes));
}

struct Found {
    const char* name;
    CheckedFormat format;
    Bytes bytes;
    Orientation expected;
};

TEST(ExifOrientation, IsReadFromEachFormatThatCarriesIt) {
    Bytes xmp;
    // XMP shares the marker code 0xE1 with Exif, so only the start of the payload tells them
    // apart. The length 41 takes in the zero byte within the text.
    text(xmp, std::string_view("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41));
    // In the case with entries out of order, the ASCII entry points to offset 100 of a 50-byte
    // structure, so the walk must pass it without following the offset. Where two Exif segments or
    // two IFDs disagree, the first is expected to win.
    const Found cases[] = {
        {"TIFF, little-endian", CheckedFormat::Tiff, tiffWith(false, 6), Orientation::RightTop},
        {"TIFF, big-endian", CheckedFormat::Tiff, tiffWith(true, 8), Orientation::LeftBottom},
        {"TIFF, entries out of order, a value elsewhere", CheckedFormat::Tiff,
         tiff(false, {{{kSoftware, kAscii, 16, 100}, orientation(3), {kImageWidth, kLong, 1, 2}}}),
         Orientation::BottomRight},
        {"JPEG, little-endian", CheckedFormat::Jpeg,
         jpeg({app0(), exifSegment(tiffWith(false, 6))}), Orientation::RightTop},
        {"JPEG, big-endian after an XMP segment and fill bytes", CheckedFormat::Jpeg,
         jpeg({app0(), segment(0xE1, xmp), Bytes{0xFF, 0xFF}, exifSegment(tiffWith(true, 5))}),
         Orientation::LeftTop},
        {"JPEG, the first Exif segment decides", CheckedFormat::Jpeg,
         jpeg({exifSegment(tiffWith(false, 3)), exifSegment(tiffWith(false, 6))}),
         Orientation::BottomRight},
        {"JPEG, IFD0's tag and not the thumbnail's", CheckedFormat::Jpeg,
         jpeg({exifSegment(tiff(true, {{orientation(7)}, {orientation(1)}}))}),
         Orientation::RightBottom},
        {"WebP, Exif header before the TIFF structure", CheckedFormat::Webp,
         webp({webpBefore()[0], webpBefore()[1], chunk("EXIF", exifPrefixed(tiffWith(true, 7)))}),
         Orientation::RightBottom},
        {"WebP, the TIFF structure alone", CheckedFormat::Webp,
         webp({webpBefore()[0], webpBefore()[1], chunk("EXIF", tiffWith(false, 2))}),
         Orientation::TopRight},
    };
    for (const Found& c : cases) {
        EXPECT_EQ(orientationOf(c.format, c.bytes), c.expected) << c.name;
    }
}

TEST(ExifOrientation, EachValueInEitherByteOrder) {
    for (const bool big : {false, true}) {
        for (std::uint32_t value = 1; value <= 8; ++value) {
            // Relies on the enumerators being numbered as the tag's values are. The named cases of
            // the test above tie 6 to RightTop and 8 to LeftBottom.
            const auto expected = static_cast<Orientation>(value);
            EXPECT_EQ(orientationOf(CheckedFormat::Tiff, tiffWith(big, value)), expected)
                << value << (big ? " MM" : " II");
            EXPECT_EQ(orientationOf(CheckedFormat::Jpeg, jpeg({exifSegment(tiffWith(big, value))})),
                      expected)
                << value << (big ? " MM" : " II");
        }
    }
}

// Has no expected value, since all these cases must fall back to TopLeft.
struct Damaged {
    const char* name;
    CheckedFormat format;
    Bytes bytes;
};

// The tag's entry is bytes 22 to 34 of tiffWith's structure; IFD0's count is bytes 8 and 9.
TEST(ExifOrientation, IsTopLeftForAnythingMissingOrDamaged) {
    // The tag says 6, so a case that reads it after all gives RightTop and cannot be mistaken for
    // the fallback.
    const Bytes good = tiffWith(false, 6);
    const Bytes goodJpeg = jpeg({app0(), exifSegment(good)});
    // The start marker's 2 bytes and APP0's 18 put it at byte 20, with its length in bytes 22 and
    // 23.
    const std::size_t exifAt = 2 + app0().size();  // the Exif segment's marker
    const Bytes goodWebp =
        webp({webpBefore()[0], webpBefore()[1], chunk("EXIF", exifPrefixed(good))});
    // Counted back from the end: 8 bytes of chunk header, 6 of prefix, then the structure, so 96 -
    // 52 = 44. This holds only while the payload is even (6 + 38 = 44), as a pad byte would shift
    // it.
    const std::size_t exifChunkAt = goodWebp.size() - 8 - 6 - good.size();
    Bytes exifOnly;
    text(exifOnly, "Exif");
    // Setting byte 5 to 0x10 turns IFD0's offset 8 into 0x1008, far past the 38 bytes. A count of
    // 3 in a file cut at 34 leaves the tag's entry whole, yet the result must be TopLeft. Taking 8
    // from the Exif segment's length of 46 leaves 30 bytes of structure, which end inside the
    // tag's entry. The last four cases hold an intact TIFF structure under a format for which it
    // must be ignored.
    const Damaged cases[] = {
        {"TIFF without the tag", CheckedFormat::Tiff, tiff(false, {{{kImageWidth, kLong, 1, 2}}})},
        {"TIFF cut inside the tag's entry", CheckedFormat::Tiff, first(good, 30)},
        {"TIFF whose IFD counts more entries than it holds", CheckedFormat::Tiff,
         first(with(good, 8, 3), 34)},
        {"TIFF whose entry count runs past the end", CheckedFormat::Tiff,
         with(with(good, 8, 0xFF), 9, 0xFF)},
        {"TIFF whose IFD0 lies past the end", CheckedFormat::Tiff, with(good, 5, 0x10)},
        {"TIFF whose chain of IFDs loops, the tag in IFD1 alone", CheckedFormat::Tiff,
         tiff(false, {{{kImageWidth, kLong, 1, 2}}, {orientation(6)}}, true)},
        {"TIFF whose tag is a LONG", CheckedFormat::Tiff,
         tiff(false, {{{kOrientation, kLong, 1, 6}}})},
        {"TIFF whose tag holds 2 values", CheckedFormat::Tiff,
         tiff(false, {{{kOrientation, kShort, 2, 0x00060006}}})},
        {"TIFF whose tag is 0", CheckedFormat::Tiff, tiffWith(false, 0)},
        {"TIFF whose tag is 9", CheckedFormat::Tiff, tiffWith(true, 9)},
        {"TIFF with neither byte order", CheckedFormat::Tiff, with(good, 1, 'M')},
        {"BigTIFF", CheckedFormat::Tiff, with(good, 2, 43)},
        {"TIFF, empty", CheckedFormat::Tiff, {}},
        {"JPEG whose Exif segment follows the first scan", CheckedFormat::Jpeg,
         jpeg({app0()}, {exifSegment(good), scan()})},
        {"JPEG whose Exif segment follows a first scan without data", CheckedFormat::Jpeg,
         jpeg({app0(), first(scan(), 10), exifSegment(good)})},
        {"JPEG whose Exif segment ends inside its TIFF structure", CheckedFormat::Jpeg,
         with(goodJpeg, exifAt + 3, static_cast<std::uint8_t>(goodJpeg[exifAt + 3] - 8))},
        {"JPEG whose Exif segment runs past the end", CheckedFormat::Jpeg,
         with(with(goodJpeg, exifAt + 2, 0xFF), exifAt + 3, 0xFF)},
        {"JPEG whose APP1 begins Exif without its zero bytes", CheckedFormat::Jpeg,
         jpeg({segment(0xE1, exifOnly + good)})},
        {"JPEG with a stray byte before the Exif segment", CheckedFormat::Jpeg,
         jpeg({app0(), Bytes{0x00}, exifSegment(good)})},
        {"JPEG without its start marker", CheckedFormat::Jpeg,
         Bytes(goodJpeg.begin() + 2, goodJpeg.end())},
        {"JPEG, empty", CheckedFormat::Jpeg, {}},
        {"WebP whose EXIF chunk runs past the RIFF length", CheckedFormat::Webp,
         with(goodWebp, 4, static_cast<std::uint8_t>(goodWebp[4] - 2))},
        {"WebP whose EXIF chunk runs past the end", CheckedFormat::Webp,
         with(goodWebp, exifChunkAt + 7, 0x10)},
        {"WebP whose EXIF chunk ends inside its TIFF structure", CheckedFormat::Webp,
         with(goodWebp, exifChunkAt + 4, static_cast<std::uint8_t>(goodWebp[exifChunkAt + 4] - 8))},
        {"WebP that is not RIFF", CheckedFormat::Webp, with(goodWebp, 3, 'X')},
        {"WebP, empty", CheckedFormat::Webp, {}},
        {"PNG", CheckedFormat::Png, good},
        {"BMP", CheckedFormat::Bmp, good},
        {"GIF", CheckedFormat::Gif, good},
        {"ICO", CheckedFormat::Ico, good},
    };
    for (const Damaged& c : cases) {
        EXPECT_EQ(orientationOf(c.format, c.bytes), Orientation::TopLeft) << c.name;
    }
}

// Counts what the walker asks of its source.
class CountedBytes final : public ByteSource {
public:
    explicit CountedBytes(const Bytes& bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    // Adds the bytes delivered, not the bytes asked for, so a read cut short by the end of the
    // data counts for what it gave.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const override {
        const std::size_t read = m_bytes.readAt(offset, buffer);
        ++reads;
        bytesRead += read;
        return read;
    }

    // Both are mutable because readAt is const and still has to count.
    mutable int reads = 0;
    mutable std::uint64_t bytesRead = 0;

private:
    SpanBytes m_bytes;
};

TEST(ExifOrientation, ReadsAFewSmallPiecesOfALargeFile) {
    const Bytes megabyte(std::size_t{1} << 20, 0x5A);
    // A TIFF whose IFD0 lies after its strip; a JPEG with a large segment before its Exif
    // segment and a long scan; a WebP with a large picture chunk before its EXIF chunk.
    Bytes tiffAtEnd = tiffWith(true, 6);
    // The bytes 00 10 00 08 are IFD0's new big-endian offset, 0x00100008: 8 bytes of header and
    // 2^20 of filler. The rest can move unaltered because its entries hold their values themselves
    // and its next pointer is 0.
    tiffAtEnd = first(tiffAtEnd, 4) + Bytes{0x00, 0x10, 0x00, 0x08} + megabyte +
                Bytes(tiffAtEnd.begin() + 8, tiffAtEnd.end());
    Bytes largeJpeg = jpeg({segment(0xE2, Bytes(60000, 0x11)), exifSegment(tiffWith(false, 6))});
    // Goes in before the 2-byte end marker and so lengthens the scan's data; bytes of 0x5A cannot
    // form a marker.
    largeJpeg.insert(largeJpeg.end() - 2, megabyte.begin(), megabyte.end());
    const Found cases[] = {
        {"TIFF", CheckedFormat::Tiff, tiffAtEnd, Orientation::RightTop},
        {"JPEG", CheckedFormat::Jpeg, largeJpeg, Orientation::RightTop},
        {"JPEG without EXIF", CheckedFormat::Jpeg, jpeg({app0()}) + megabyte, Orientation::TopLeft},
        {"WebP", CheckedFormat::Webp,
         webp({webpBefore()[0], chunk("VP8 ", megabyte), chunk("EXIF", tiffWith(false, 6))}),
         Orientation::RightTop},
    };
    for (const Found& c : cases) {
        const CountedBytes source(c.bytes);
        EXPECT_EQ(exifOrientationOf(c.format, source), c.expected) << c.name;
        // Both limits matter: this one stops a walk in many tiny reads, the next one a walk that
        // reads through the filler, as 64 KiB is a sixteenth of the megabyte.
        EXPECT_LE(source.reads, 8) << c.name;
        EXPECT_LE(source.bytesRead, 64u * 1024) << c.name;
    }
}

TEST(ExifOrientation, IsReadFromAFileAndItsReadErrorsPropagate) {
    const common::test::TempDir dir;
    common::test::writeBytes(dir.path() / "turned.jpg",
                             jpeg({app0(), exifSegment(tiffWith(true, 8))}));
    const std::string path = dir.file("turned.jpg");
    {
        const sys::File file = sys::File::openRead(path);
        EXPECT_EQ(exifOrientationOf(CheckedFormat::Jpeg, FileBytes(file)), Orientation::LeftBottom);
    }
    // The first read (the segments), then the second (inside the Exif segment).
    for (const int nth : {1, 2}) {
        const sys::File file = sys::File::openRead(path);
        sys::File::failReadOf(path, nth, EIO);
        // A failed read must come out as an error and not as TopLeft, which would make an
        // unreadable file look like one without a tag.
        EXPECT_THROW(exifOrientationOf(CheckedFormat::Jpeg, FileBytes(file)), sys::Error) << nth;
        // The fault is set by path through a static function, not on this file object, so it is
        // cleared before the next turn. EXPECT_THROW catches what is thrown, so this line is
        // reached even when the check fails.
        sys::File::clearReadFault();
    }
}

// A picture of letters, one row a line: "abc/def" is 3 × 2.
Picture pictureOf(std::string_view rows) {
    // The first '/' alone sets the width, so all rows must be of one length. Without a '/' the
    // whole text is a single row.
    const auto width =
        static_cast<int>(rows.find('/') == std::string_view::npos ? rows.size() : rows.find('/'));
    // One more '/' is counted at the end, which makes each row width + 1 long: "abc/def" gives (7
    // + 1) / (3 + 1) = 2.
    const int height = static_cast<int>((rows.size() + 1) / static_cast<std::size_t>(width + 1));
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The factor width + 1 steps over the separators: x 1, y 1 of "abc/def" is index 1 × 4
            // + 1 = 5, the 'e'.
            const char letter = rows[static_cast<std::size_t>(y * (width + 1) + x)];
            picture.row(y)[x] = rgbWord(static_cast<std::uint8_t>(letter), 0, 0);
        }
    }
    return picture;
}
// Undoes pictureOf by reading the letters back from the red channel. It goes by the picture's own
// size, so a turn that fails to swap width and height shows in where each '/' falls.
std::string rowsOf(const Picture& picture) {
    std::string rows;
    for (int y = 0; y < picture.height(); ++y) {
        if (y > 0) {
            rows += '/';
        }
        for (int x = 0; x < picture.width(); ++x) {
            rows += static_cast<char>(redOf(picture.row(y)[x]));
        }
    }
    return rows;
}

TEST(Oriented, TurnsEachOrientationUpright) {
    // The sides differ and no letter repeats, so the 8 results all differ and no turn passes for
    // another. RightTop, for one, makes the first column, read upwards, into the first row: "da".
    const struct {
        Orientation orientation;
        const char* shown;
    } cases[] = {
        {Orientation::TopLeft, "abc/def"},      {Orientation::TopRight, "cba/fed"},
        {Orientation::BottomRight, "fed/cba"},  {Orientation::BottomLeft, "def/abc"},
        {Orientation::LeftTop, "ad/be/cf"},     {Orientation::RightTop, "da/eb/fc"},
        {Orientation::RightBottom, "fc/eb/da"}, {Orientation::LeftBottom, "cf/be/ad"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rowsOf(oriented(pictureOf("abc/def"), c.orientation)), c.shown)
            << static_cast<int>(c.orientation);
    }
}

TEST(Oriented, EachTurnUndoneByItsOppositeOnALargerPicture) {
    // 37 × 21: rows in more than one band, and a band left over.
    Picture stored(37, 21);
    for (int y = 0; y < stored.height(); ++y) {
        for (int x = 0; x < stored.width(); ++x) {
            // Column in red and row in green give each pixel a colour of its own, so a single
            // misplaced pixel shows.
            stored.row(y)[x] =
                rgbWord(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7);
        }
    }
    // Mirrorings and the half turn undo themselves, while the quarter turns RightTop and
    // LeftBottom undo each other. TopLeft has no place here: it changes nothing, and the check
    // below that the pixels differ would fail.
    const struct {
        Orientation there;
        Orientation back;
    } cases[] = {
        {Orientation::TopRight, Orientation::TopRight},
        {Orientation::BottomRight, Orientation::BottomRight},
        {Orientation::BottomLeft, Orientation::BottomLeft},
        {Orientation::LeftTop, Orientation::LeftTop},
        {Orientation::RightTop, Orientation::LeftBottom},
        {Orientation::RightBottom, Orientation::RightBottom},
        {Orientation::LeftBottom, Orientation::RightTop},
    };
    const auto pixelsOf = [](const Picture& p) {
        // Takes the picture as one run from row 0, which needs its rows to lie one after another
        // without gaps.
        return std::vector<std::uint32_t>(p.row(0), p.row(0) + p.width() * p.height());
    };
    for (const auto& c : cases) {
        const Picture turned = oriented(stored, c.there);
        // The orientations numbered 5 to 8, from LeftTop on, exchange width and height.
        const bool swaps = static_cast<int>(c.there) >= static_cast<int>(Orientation::LeftTop);
        EXPECT_EQ(turned.width(), swaps ? 21 : 37) << static_cast<int>(c.there);
        // Without this check, a turn that keeps the size could return its input unchanged and
        // still pass the round trip.
        EXPECT_NE(pixelsOf(turned), pixelsOf(stored)) << static_cast<int>(c.there);
        const Picture back = oriented(turned, c.back);
        EXPECT_EQ(back.width(), 37);
        EXPECT_EQ(pixelsOf(back), pixelsOf(stored)) << static_cast<int>(c.there);
    }
}

TEST(Oriented, EmptyAndSingleRowPictures) {
    // Indexed by value - 1. In a single row, mirroring top to bottom changes nothing, so the 8
    // orientations give only 4 results: 1 and 4 agree, as do 2 and 3, 5 and 6, 7 and 8.
    const char* const shown[] = {"abcd",    "dcba",    "dcba",    "abcd",
                                 "a/b/c/d", "a/b/c/d", "d/c/b/a", "d/c/b/a"};
    for (int value = 1; value <= 8; ++value) {
        const auto orientation = static_cast<Orientation>(value);
        // A picture without pixels must come back empty, also from the orientations that swap its
        // sides.
        EXPECT_TRUE(oriented(Picture(), orientation).empty()) << value;
        EXPECT_EQ(rowsOf(oriented(pictureOf("abcd"), orientation)), shown[value - 1]) << value;
    }
}

}  // namespace
}  // namespace pictures
