/*
 * Judges an image in one pass and reports the outcome as a list of checks. The output folder is
 * opened first, then the scan hands each entry name to a NameCheck, which tallies it at once. The
 * checks are built only after the scan has returned, from its totals and from that tally. Nothing
 * is written to disk by the code here, and a damaged image gives failed or unrun checks.
 */
#include "ImageVerification.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "EntryName.h"
#include "HxfLayout.h"
#include "ImageText.h"
#include "OutputFolder.h"

namespace hxf {

namespace {

// Names that would escape are listed up to this many; the rest are only counted, so
// that memory stays bounded for any image.
constexpr std::size_t kNamesListed = 10;

// Running tally of the names, filled during the scan. A name counts as escaping or as linked, not
// both, so the two add up to the refused names. `unusable` fails the check by itself; `namesOnly`
// just adds a remark to it.
struct NameCheck {
    std::uint64_t checked = 0;
    std::uint64_t escaping = 0;
    std::uint64_t linked = 0;
    std::vector<std::string> listed;
    // The disk as unpacking would find it.
    std::optional<OutputFolder> folder;
    std::string unusable;   // why unpacking would write nothing at all
    std::string namesOnly;  // why the disk could not be looked at

    // The text is built at once because the entry's name is valid only during the visitor call.
    void list(const ScannedEntry& entry, const std::string& why) {
        if (listed.size() < kNamesListed) {
            listed.push_back("offset " + std::to_string(entry.offset) + ": " +
                             shownName(entry.name) + why);
        }
    }

    void add(const ScannedEntry& entry) {
        // Counts an entry whose data are cut off too, so this can be one more than the scan's
        // count of complete entries.
        ++checked;
        if (leavesOutputFolder(entry.name)) {
            ++escaping;
            list(entry, "");
            // A name that leaves the folder is not looked up on disk, which also keeps it from
            // being counted twice.
            return;
        }
        if (!folder) {
            return;
        }
        const std::string_view stored(entry.name);
        try {
            // Without a zero byte, find gives npos and substr keeps the whole name; with one,
            // "a\0b" is looked up as "a".
            const auto link =
                folder->linkOnWay(decodeEntryName(stored.substr(0, stored.find('\0'))));
            if (link) {
                ++linked;
                list(entry, ": passes the link " + shownLine(link->link()) + " -> " +
                                shownLine(link->target()));
            }
        } catch (const FileError& error) {
            // A failed lookup refuses no name. Only the first reason is kept, so one unreadable
            // folder with thousands of entries below it yields a single remark.
            if (namesOnly.empty()) {
                namesOnly = "checked the names only below " + shownLine(error.path()) + ": " +
                            error.reason();
            }
        }
    }
};

// Settles how far the names can be checked. With an empty path, or a folder that could not be
// opened, `folder` stays unset and add() judges by the name alone.
NameCheck nameCheckFor(const std::string& outputFolder) {
    NameCheck names;
    if (outputFolder.empty()) {
        names.namesOnly = "checked the names only";
        return names;
    }
    try {
        names.folder = OutputFolder::openExisting(outputFolder);
    } catch (const LinkInWay& link) {
        names.unusable =
            "out_hxf is a link to " + shownLine(link.target()) + ": unpacking would write nothing";
    } catch (const FileError& error) {
        // Something other than a folder in that place stops unpacking altogether, so it fails the
        // check, while other read errors only limit what can be checked.
        if (error.code().value() == ENOTDIR) {
            names.unusable = "out_hxf is not a folder: unpacking would write nothing";
        } else if (error.code().value() != ENOENT) {  // missing: nothing on disk can stop it
            names.namesOnly = "checked the names only: out_hxf cannot be read: " + error.reason();
        }
    }
    return names;
}

std::string counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

std::string entries(std::uint64_t count) {
    return counted(count, " entry", " entries");
}

CheckResult resultOf(bool passed) {
    return passed ? CheckResult::Passed : CheckResult::Failed;
}

// Compares the whole text, so a header cut short fails. Both sides are quoted to make odd bytes
// visible in the report.
ImageCheck textCheck(const std::string& name, std::string_view expected, const std::string& found) {
    return {name, resultOf(found == expected), quotedBytes(expected), quotedBytes(found), {}};
}

std::string noHeader(const ImageScan& scan) {
    return "no header (the file has " + std::to_string(scan.fileLength) + " bytes)";
}

// An incomplete header leaves the size at 0, which would equal the length of an empty file; hence
// `complete` is tested too. The 32-bit size is widened for the comparison, so a file of 4 GiB or
// more cannot match by wrapping around.
ImageCheck sizeCheck(const ImageScan& scan) {
    const ImageHeader& header = scan.header;
    return {"image size",
            resultOf(header.complete && header.imageSize == scan.fileLength),
            std::to_string(scan.fileLength) + " (the file's length)",
            header.complete ? std::to_string(header.imageSize) : noHeader(scan),
            {}};
}

ImageCheck checksumCheck(const ImageScan& scan) {
    const ImageHeader& header = scan.header;
    // No checksum was computed, so there is nothing to compare. The stored one is still shown, and
    // NotRun keeps the verification from passing.
    if (!scan.computedChecksum) {
        return {"image checksum",
                CheckResult::NotRun,
                "the sum of the body's words",
                header.complete ? hexNumber(header.checksum) : noHeader(scan),
                {"the image could not be read to its end"}};
    }
    // The stored checksum is 0 when the header is incomplete, and that 0 must not pass for a
    // match.
    return {"image checksum",
            resultOf(header.complete && header.checksum == *scan.computedChecksum),
            hexNumber(*scan.computedChecksum) + " (computed from the body)",
            header.complete ? hexNumber(header.checksum) : noHeader(scan),
            {}};
}

// Trailing bytes have a meaning only once an end marker was found; for any other end the check is
// not run.
ImageCheck trailingCheck(const ImageScan& scan) {
    if (scan.end != ScanEnd::EndMarker) {
        return {"end of image",
                CheckResult::NotRun,
                "0 bytes after the end marker",
                "no end marker",
                {}};
    }
    return {"end of image",
            resultOf(scan.trailingBytes == 0),
            "0 bytes after the end marker",
            counted(static_cast<std::uint64_t>(scan.trailingBytes), " byte", " bytes") +
                " after the end marker",
            {}};
}

// With 40 names checked, 12 escaping and 3 linked, the text reads "12 of 40 outside, 3 past a link
// on disk". Fifteen are refused and ten listed, so the details end with "and 5 more".
ImageCheck nameCheck(const NameCheck& names) {
    const std::uint64_t refused = names.escaping + names.linked;
    std::string found;
    // An unusable folder outweighs the counts in the text, but names that escape are still listed
    // in the details.
    if (!names.unusable.empty()) {
        found = names.unusable;
    } else if (refused == 0) {
        // An image without entries passes, as "all 0 inside".
        found = "all " + std::to_string(names.checked) + " inside";
    } else {
        found =
            std::to_string(names.escaping) + " of " + std::to_string(names.checked) + " outside";
        if (names.linked > 0) {
            found += ", " + std::to_string(names.linked) + " past a link on disk";
        }
    }
    ImageCheck check{"entry names", resultOf(refused == 0 && names.unusable.empty()),
                     "every name inside out_hxf", found, names.listed};
    if (refused > names.listed.size()) {
        check.details.push_back("and " + std::to_string(refused - names.listed.size()) + " more");
    }
    if (!names.namesOnly.empty()) {
        check.details.push_back(names.namesOnly);
    }
    return check;
}

}  // namespace

// NotRun counts as not passed. An empty list would give true, so ask only after verifyImage has
// filled the checks.
bool Verification::passed() const {
    return std::all_of(checks.begin(), checks.end(),
                       [](const ImageCheck& check) { return check.result == CheckResult::Passed; });
}

Verification verifyImage(const File& image, const ScanProgress& progress,
                         const std::string& outputFolder) {
    // Must exist before the scan, whose visitor holds a reference to it.
    NameCheck names = nameCheckFor(outputFolder);
    Verification verification;
    verification.scan = scanImage(
        image, ScanOptions{}, [&names](const ScannedEntry& entry) { names.add(entry); }, progress);
    const ImageScan& scan = verification.scan;
    // nameCheck reads the tally here, so this list cannot be built before the scan is over.
    verification.checks = {
        textCheck("header magic", kHeaderMagic, scan.header.magic),
        textCheck("header title", kHeaderTitle, scan.header.title),
        sizeCheck(scan),
        checksumCheck(scan),
        {"entries",
         resultOf(scan.end == ScanEnd::EndMarker),
         "entries up to the end marker",
         describeEnd(scan),
         {}},
        trailingCheck(scan),
        nameCheck(names),
    };
    return verification;
}

// The offset means something different for each kind of end, so each case words it in its own way.
// The count is of complete entries; a cut one is not included.
std::string describeEnd(const ImageScan& scan) {
    const std::string at = " at offset " + std::to_string(scan.endOffset);
    switch (scan.end) {
        case ScanEnd::EndMarker:
            return "the end marker" + at + " after " + entries(scan.entryCount);
        case ScanEnd::BadNameLength:
            return "a name length of " + std::to_string(scan.badNameLength) + at +
                   " (the limit is " + std::to_string(kNameLimit) + ") after " +
                   entries(scan.entryCount);
        case ScanEnd::MissingEndMarker:
            return "the image ends" + at + " after " + entries(scan.entryCount) +
                   ", with no end marker";
        case ScanEnd::Truncated:
            return "the image ends inside the entry" + at + " after " + entries(scan.entryCount);
        case ScanEnd::ReadFailed:
            return "a read failed" + at + ": " +
                   (scan.readError ? scan.readError->reason() : std::string("unknown reason"));
    }
    // Reached only for a value outside the enumeration.
    return {};
}

}  // namespace hxf
