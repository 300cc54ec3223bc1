/*
 * Judges the data of entries as the scan passes them and sums the results up in two checks. add()
 * sorts an entry by the first bytes of its data and by its name, and reads further into the image
 * only for animations, whole or with a damaged magic. What lands in m_wrong makes animations()
 * fail; what lands in m_otherData or m_explorer only makes namedData() warn. setImageLength must
 * come before the first add(), as data beyond that length count as absent.
 */
#include "PayloadChecks.h"

#include <algorithm>
#include <optional>

#include "hxf/format/HxfLayout.h"
#include "hxf/names/ImageText.h"
#include "hxf/payload/ExplorerFiles.h"
#include "hxf/payload/Payload.h"

namespace hxf {

namespace {

bool isPicture(PayloadKind kind) {
    return kind == PayloadKind::Png || kind == PayloadKind::Jpeg || kind == PayloadKind::Gif ||
           kind == PayloadKind::Bmp;
}

// What data that are not what their name says hold, e.g. "a PNG picture"; `bmp` is the
// verdict on them as a BMP.
std::string whatIsThere(PayloadKind kind, std::uint64_t length, const pictures::BmpVerdict& bmp) {
    // Length comes first, as a kind says nothing about data that are not there. The BMP branch
    // needs a real verdict: the .ani caller passes an empty one, but has dealt with pictures
    // before.
    if (length == 0) {
        return "no data";
    }
    if (kind == PayloadKind::Bmp) {
        return "a BMP picture that is not whole: " + bmp.reason;
    }
    return std::string(describe(kind));
}

std::string countOf(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

// A failure outranks a warning.
CheckResult worst(bool failed, bool warned) {
    return failed ? CheckResult::Failed : warned ? CheckResult::Warned : CheckResult::Passed;
}

}  // namespace

void PayloadChecks::add(const Entry& entry) {
    if (!entry.isFile()) {
        return;
    }
    const PayloadKind kind = payloadKindOf(entry.head);
    const std::string shown =
        "offset " + std::to_string(entry.offset) + ": " + shownName(entry.name) + ": ";
    // Data begin after the entry's head. In an image of 1000 bytes, data of 300 bytes at 900 have
    // 100 present; data starting at 1100 would give -100, which the clamp turns into 0.
    const std::int64_t dataOffset = entry.offset + entryHeadSize(entry.nameLength);
    // The data as far as the image holds them: a cut entry counts the frames it still has.
    const auto present = static_cast<std::uint64_t>(
        std::clamp<std::int64_t>(m_fileLength - dataOffset, 0, entry.dataLength));
    // Looks at the data alone, so an animation under any name is judged.
    if (kind == PayloadKind::Ani1) {
        judgeAnimation(dataOffset, present, shown);
    }
    // back() on an empty list is undefined, hence the test before it.
    if (!entry.parts.empty() && isExplorerFile(entry.parts.back(), entry.head)) {
        m_explorer.add(shown + "Explorer's own file, which repack leaves out");
    }
    if (namedAni(entry.name)) {
        // Returns before m_named is raised: a picture under .ani is a failure of animations() and
        // must not be a warning of namedData() as well.
        if (isPicture(kind)) {
            ++m_pictures;
            m_wrong.add(shown + std::string(describe(kind)));
            return;
        }
        // Tried only when the data are all present, so a cut entry is not taken for a damaged
        // animation.
        if (kind == PayloadKind::Other && entry.dataLength == present &&
            judgeDamagedMagic(dataOffset, present, shown)) {
            return;
        }
        ++m_named;
        // An ANI1 animation counts as named rightly even when it is not whole; judgeAnimation has
        // already recorded that.
        if (kind != PayloadKind::Ani1) {
            m_otherData.add(shown + whatIsThere(kind, present, {}));
        }
    } else if (namedBmp(entry.name)) {
        ++m_named;
        if (const pictures::BmpVerdict bmp = pictures::bmpWhole(entry.head, present); !bmp.whole) {
            m_otherData.add(shown + whatIsThere(kind, present, bmp));
        }
    }
}

void PayloadChecks::judgeAnimation(std::int64_t dataOffset, std::uint64_t length,
                                   const std::string& shown) {
    // Counted before the read, so an animation that cannot be read is still part of the total that
    // m_notWhole is set against.
    ++m_animations;
    try {
        const Ani1Verdict verdict = judgeAni1(FileRangeSource(m_image, dataOffset, length));
        if (!verdict.whole) {
            ++m_notWhole;
            m_wrong.add(shown + verdict.found);
        }
    } catch (const sys::Error& error) {
        ++m_notWhole;
        m_wrong.add(shown + "cannot be read: " + error.reason());
    }
}

bool PayloadChecks::judgeDamagedMagic(std::int64_t dataOffset, std::uint64_t length,
                                      const std::string& shown) {
    // Data of a length that cannot hold frames are turned away without a read.
    if (!holdsAni1Frames(length)) {
        return false;
    }
    std::optional<std::string> damaged;
    try {
        damaged = damagedAni1Magic(FileRangeSource(m_image, dataOffset, length));
    } catch (const sys::Error&) {
        return false;  // the data are other data then; the scan tells of an image that shrank
    }
    if (!damaged) {
        return false;
    }
    // Both counters rise, as in judgeAnimation. No entry is counted twice: that one takes data of
    // kind Ani1, this one only kind Other.
    ++m_animations;
    ++m_notWhole;
    m_wrong.add(shown + *damaged);
    return true;
}

// Joins the two failures: 2 of 5 animations not whole and one picture give "2 of 5 not whole, 1
// picture named .ani". The result hangs on m_wrong, which gets a line for either, so this check
// never warns.
ImageCheck PayloadChecks::animations() const {
    std::string found;
    if (m_notWhole > 0) {
        found = std::to_string(m_notWhole) + " of " + std::to_string(m_animations) + " not whole";
    }
    if (m_pictures > 0) {
        found += (found.empty() ? "" : ", ") +
                 countOf(m_pictures, " picture named .ani", " pictures named .ani");
    }
    if (found.empty()) {
        found = m_animations == 0 ? "none" : "all " + std::to_string(m_animations) + " whole";
    }
    return {"animations", worst(m_wrong.count > 0, false),
            "every ANI1 animation whole, no picture named .ani", found, m_wrong.details()};
}

ImageCheck PayloadChecks::namedData() const {
    std::string found;
    if (m_otherData.count > 0) {
        found = std::to_string(m_otherData.count) + " of " + std::to_string(m_named) +
                " hold other data";
    } else {
        found = m_named == 0 ? "none" : "all " + std::to_string(m_named) + " as named";
    }
    std::vector<std::string> details = m_otherData.details();
    // Explorer's files are added after the named data and are not part of m_named; they may have
    // any name, so they can bring a warning even when the text begins with "none".
    if (m_explorer.count > 0) {
        found += "; " + std::to_string(m_explorer.count) +
                 (m_explorer.count == 1 ? " is Explorer's own file" : " are Explorer's own files");
        const std::vector<std::string> explorer = m_explorer.details();
        details.insert(details.end(), explorer.begin(), explorer.end());
    }
    return {"named data", worst(false, m_otherData.count > 0 || m_explorer.count > 0),
            "an ANI1 animation under .ani, a whole BMP under .bmp", found, details};
}

}  // namespace hxf
