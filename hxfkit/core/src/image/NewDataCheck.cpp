/*
 * Decides whether a file may take the place of an entry's data, or become the data of a new entry.
 * checkNewData reads the file's first bytes, needOf derives from the old data and the stored name
 * which kind is required, and misfit compares the file with it. A misfit throws Refused or, when
 * forced, becomes a warning; a BMP that fits is then compared in shape with the old one. Nothing
 * is written here, so callers must ask before they change the image, or the refusal's "nothing was
 * changed" would be untrue.
 */
#include "NewDataCheck.h"

#include <algorithm>
#include <optional>

#include "hxf/base/Outcome.h"
#include "hxf/payload/Payload.h"

namespace hxf {

namespace {

std::vector<std::uint8_t> headOf(const sys::File& data, std::uint64_t length) {
    // The smaller length is taken in 64 bits before the cast, so a huge file cannot wrap to a
    // small number where size_t is narrower.
    std::vector<std::uint8_t> head(
        static_cast<std::size_t>(std::min<std::uint64_t>(length, kPayloadHeadSize)));
    // Cut to the bytes really read, so a short read leaves no zeros that would pass for data.
    head.resize(data.readAt(head.data(), head.size(), 0));
    return head;
}

// What the entry needs, and why; nothing when any data will do.
struct Need {
    PayloadKind kind = PayloadKind::Other;
    std::string why;
};

// `newKind`: what the file holds.
std::optional<Need> needOf(const DataTarget& target, PayloadKind newKind) {
    // The order decides: old ANI1 data come before the name, and a .ani name before old BMP data.
    // An entry "x.ani" that holds a BMP thus needs an animation, not a picture.
    const PayloadKind old = payloadKindOf(target.oldHead);
    if (old == PayloadKind::Ani1) {
        return Need{PayloadKind::Ani1, "the entry holds an ANI1 animation"};
    }
    if (namedAni(target.storedName)) {
        return Need{PayloadKind::Ani1, "the entry's name ends in .ani"};
    }
    if (old == PayloadKind::Bmp) {
        return Need{PayloadKind::Bmp, "the entry holds a BMP picture"};
    }
    // A BMP under a .bmp name is a picture the player may show: only a whole one.
    if (newKind == PayloadKind::Bmp && namedBmp(target.storedName)) {
        return Need{PayloadKind::Bmp, "the entry's name ends in .bmp"};
    }
    return std::nullopt;
}

// Why the file does not meet the need ("holds a PNG picture, not an ANI1 animation"), or
// nothing when it does.
std::optional<std::string> misfit(const Need& need, const sys::File& data, std::uint64_t length,
                                  std::span<const std::uint8_t> head) {
    // The kind is compared first, so the tests below only ask whether data of the right kind are
    // whole. An animation is judged by reading the file, a BMP from its head and length alone.
    const PayloadKind kind = payloadKindOf(head);
    if (kind != need.kind) {
        return "holds " + std::string(describe(kind)) + ", not " + std::string(describe(need.kind));
    }
    if (need.kind == PayloadKind::Ani1) {
        const Ani1Verdict verdict = judgeAni1(FileRangeSource(data, 0, length));
        if (!verdict.whole) {
            return "holds an ANI1 animation that is not whole (" + verdict.found +
                   "), not a whole ANI1 animation";
        }
    } else if (const pictures::BmpVerdict bmp = pictures::bmpWhole(head, length); !bmp.whole) {
        return "holds a BMP picture that is not whole (" + bmp.reason +
               "), not a whole BMP picture";
    }
    return std::nullopt;
}

// A BMP with a negative height stores its rows top down, so -240 and 240 are the same shape. The
// height is widened before it is negated, as the lowest 32-bit value has no positive counterpart.
bool sameShape(const pictures::BmpVerdict& a, const pictures::BmpVerdict& b) {
    const auto rows = [](std::int32_t height) {
        return height < 0 ? -std::int64_t{height} : height;
    };
    return a.width == b.width && rows(a.height) == rows(b.height) && a.depth == b.depth;
}

}  // namespace

std::vector<std::string> checkNewData(const std::string& which, const DataTarget& target,
                                      const sys::File& data, const std::string& dataName,
                                      bool force) {
    const auto length = static_cast<std::uint64_t>(data.size());
    const std::vector<std::uint8_t> head = headOf(data, length);
    const std::optional<Need> need = needOf(target, payloadKindOf(head));
    if (!need) {
        return {};
    }
    std::vector<std::string> warnings;
    if (const auto wrong = misfit(*need, data, length, head)) {
        const std::string what = dataName + " " + *wrong + " (" + need->why + ")";
        if (!force) {
            throw Refused(which + ": " + what +
                          "; nothing was changed, --force takes the file anyway");
        }
        // Returns at once: a file that does not meet the need has no shape worth comparing.
        warnings.push_back(which + ": warning: " + what + "; taken as --force asks");
        return warnings;
    }
    if (need->kind == PayloadKind::Bmp) {
        const pictures::BmpVerdict oldShape = pictures::bmpWhole(target.oldHead, target.oldLength);
        const pictures::BmpVerdict newShape = pictures::bmpWhole(head, length);
        // The old data need not be a whole BMP, as when the need came from a .bmp name or the
        // entry is new; then there is no shape to compare with.
        if (oldShape.whole && newShape.whole && !sameShape(oldShape, newShape)) {
            warnings.push_back(which + ": warning: " + dataName + " is " + describeShape(newShape) +
                               ", the picture it replaces " + describeShape(oldShape) +
                               "; the player may show it wrongly");
        }
    }
    return warnings;
}

}  // namespace hxf
