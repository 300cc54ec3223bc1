/*
 * Works out what an entry's data is from its first bytes and puts the answer into English or
 * Chinese words. dataKindOf tests in a fixed order: empty data, ANI1, BMP, other picture
 * signatures, then plain ASCII, UTF-8 and GBK text, and the first match decides. Its findings go
 * into a few numeric fields of DataKind, from which describe later builds the text without needing
 * the data again. The two text tests can be told that the bytes stop short of the data's end, and
 * then forgive a character cut there.
 */
#include "hxf/workbench/DataKind.h"

#include <algorithm>

#include "ani1/Ani1Layout.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/names/EntryName.h"
#include "hxf/payload/Payload.h"
#include "pictures/BmpWhole.h"
#include "pictures/Signature.h"
#include "text/Utf8.h"

namespace hxf::workbench {

namespace {

bool english(Language language) {
    return language == Language::English;
}

// Gives 0 when the head ends before the four bytes of the count, so that a short head is not read
// past its end.
std::uint32_t frameCountOf(std::span<const std::uint8_t> head) {
    if (head.size() < ani1::kFrameCountOffset + 4) {
        return 0;
    }
    return readLe32(head.data() + ani1::kFrameCountOffset);
}

// Bytes no text holds: controls other than tab, line feed and carriage return.
bool holdsControls(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F;
    });
}

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view kindWord(DataKind::Kind kind, Language language) {
    switch (kind) {
        case DataKind::Kind::Empty:
            return english(language) ? "empty" : "空";
        case DataKind::Kind::Text:
            return english(language) ? "text" : "文本";
        case DataKind::Kind::Utf8Text:
            return english(language) ? "UTF-8 text" : "UTF-8文本";
        case DataKind::Kind::GbkText:
            return english(language) ? "GBK text" : "GBK文本";
        default:
            return english(language) ? "data" : "数据";
    }
}

}  // namespace

bool readsAsUtf8Text(std::string_view bytes, bool cutAtEnd) {
    if (holdsControls(bytes)) {
        return false;
    }
    // A character the end of the bytes cuts has at most 3 of its 4 bytes there.
    for (std::size_t cut = 0; cut <= (cutAtEnd ? std::min<std::size_t>(3, bytes.size()) : 0);
         ++cut) {
        // With cutAtEnd, "ab" followed by E4 BD fails whole and again with one byte dropped, then
        // passes as "ab" once cut is 2.
        if (utf8::isValid(bytes.substr(0, bytes.size() - cut))) {
            return true;
        }
    }
    return false;
}

bool readsAsGbkText(std::string_view bytes, bool cutAtEnd) {
    if (holdsControls(bytes)) {
        return false;
    }
    // A GBK character has at most two bytes, so dropping a single byte is enough here where UTF-8
    // may need three.
    if (gbkToUtf8(bytes)) {
        return true;
    }
    // The first byte of a character whose second the end cuts off.
    return cutAtEnd && !bytes.empty() && gbkToUtf8(bytes.substr(0, bytes.size() - 1));
}

DataKind dataKindOf(std::span<const std::uint8_t> head, std::uint64_t present,
                    std::uint64_t length) {
    DataKind kind;
    if (length == 0) {
        kind.kind = DataKind::Kind::Empty;
        return kind;
    }
    const PayloadKind payload = payloadKindOf(head);
    if (payload == PayloadKind::Ani1) {
        kind.kind = DataKind::Kind::Ani1;
        // first holds the count the header claims and second the whole frames really present;
        // describe compares the two to tell a cut animation.
        kind.first = frameCountOf(head);
        // The division drops a partial last frame. The comparison comes first because the
        // subtraction is unsigned and would wrap for data no longer than the header.
        const std::uint64_t frames = present > ani1::kHeaderSize
                                         ? (present - ani1::kHeaderSize) / ani1::kFrameRecordSize
                                         : 0;
        kind.second = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, UINT32_MAX));
        return kind;
    }
    if (payload == PayloadKind::Bmp) {
        const pictures::BmpVerdict bmp = pictures::bmpWhole(head, present);
        kind.kind = DataKind::Kind::Bmp;
        // Width and height are kept unsigned and cast back in describe, so a negative height
        // survives: -48 is held as 4294967248 and becomes -48 again.
        kind.first = static_cast<std::uint32_t>(bmp.width);
        kind.second = static_cast<std::uint32_t>(bmp.height);
        kind.depth = bmp.depth;
        return kind;
    }
    if (const auto format = pictures::signatureFormat(head)) {
        kind.kind = DataKind::Kind::Picture;
        kind.format = static_cast<std::uint8_t>(*format);
        return kind;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(head.data()), head.size());
    // The head may be only the beginning of the data; then its last character may be incomplete
    // without the text being wrong.
    const bool cut = head.size() < length;
    // ASCII is also valid UTF-8, so this test must come before the UTF-8 one or plain text would
    // be reported as UTF-8 text.
    if (isAscii(bytes) && !holdsControls(bytes)) {
        kind.kind = DataKind::Kind::Text;
    } else if (readsAsUtf8Text(bytes, cut)) {
        // Stricter than GBK: text that reads as UTF-8 is almost never GBK that happens to.
        kind.kind = DataKind::Kind::Utf8Text;
    } else if (readsAsGbkText(bytes, cut)) {
        kind.kind = DataKind::Kind::GbkText;
    }
    return kind;
}

std::string describe(const DataKind& kind, Language language) {
    switch (kind.kind) {
        case DataKind::Kind::Ani1: {
            const std::string frames = std::to_string(kind.first);
            const std::string whole = std::to_string(kind.second);
            // With 10 frames claimed and 7 whole ones present, the English text becomes "ANI1
            // animation, cut: 7 whole frames of 10".
            if (kind.first == kind.second) {
                return english(language) ? "ANI1 animation, " + frames + " frames"
                                         : "ANI1动画," + frames + "帧";
            }
            return english(language)
                       ? "ANI1 animation, cut: " + whole + " whole frames of " + frames
                       : "ANI1动画,不完整:" + frames + "帧中" + whole + "帧完整";
        }
        case DataKind::Kind::Bmp: {
            pictures::BmpVerdict bmp;
            bmp.width = static_cast<std::int32_t>(kind.first);
            bmp.height = static_cast<std::int32_t>(kind.second);
            bmp.depth = kind.depth;
            return "BMP " + describeShape(bmp);
        }
        case DataKind::Kind::Picture: {
            const std::string name =
                pictures::formatName(static_cast<pictures::CheckedFormat>(kind.format));
            return english(language) ? name + " picture" : name + "图片";
        }
        default:
            return std::string(kindWord(kind.kind, language));
    }
}

}  // namespace hxf::workbench
