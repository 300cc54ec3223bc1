/*
 * Runs one scan over an image and turns what it saw into a list of checks, each with a result, an
 * expected text, a found text and details. verifyImage hands the scan's records to three
 * collectors: EntryChecks for names and collisions, DiskCheck for links already on disk,
 * PayloadChecks for the data. They count and keep findings while the scan runs; the functions that
 * build an ImageCheck read them afterwards, together with the ImageScan, so they give right
 * answers only once the scan has returned. A sys::Error while names are compared becomes a finding
 * instead of ending the run.
 */
#include "hxf/image/ImageVerification.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "CaseClashes.h"
#include "CheckFindings.h"
#include "PayloadChecks.h"
#include "UnpackedTree.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/names/EntryName.h"
#include "hxf/names/ImageText.h"
#include "hxf/names/WindowsHazard.h"
#include "hxf/payload/Payload.h"
#include "sys/OutputFolder.h"

namespace hxf {

namespace {

// The disk as unpacking would find it: links already in out_hxf that an entry's way passes.
struct DiskCheck {
    // Counts past the cap on `listed`, so that namesCheck can tell how many links it leaves
    // unlisted.
    std::uint64_t linked = 0;
    std::vector<std::string> listed;
    // Stays empty when no folder was given or it could not be opened; add() then does nothing, and
    // the two strings below tell why, except for a missing folder, which needs no note.
    std::optional<sys::OutputFolder> folder;
    std::string unusable;   // why unpacking would write nothing at all
    std::string namesOnly;  // why the disk could not be looked at

    void add(const Entry& entry) {
        if (!folder || !entry.isFile() || entry.refused) {
            return;
        }
        // A failed look at one entry's way does not end the check: later entries are still tried,
        // and the first failure alone is kept as the note.
        try {
            if (const auto link = folder->linkOnWay(entry.parts)) {
                ++linked;
                if (listed.size() < kListed) {
                    listed.push_back("offset " + std::to_string(entry.offset) + ": " +
                                     shownName(entry.name) + ": passes the link " +
                                     shownLine(link->link()) + " -> " + shownLine(link->target()));
                }
            }
        } catch (const sys::Error& error) {
            if (namesOnly.empty()) {
                namesOnly = "checked the names only below " + shownLine(error.path()) + ": " +
                            error.reason();
            }
        }
    }
};

// Sorts the output folder into four cases: opened (links are looked for), not given or unreadable
// (a note in namesOnly), a link or no folder at all (unusable, which fails the names check), and
// missing (nothing is set, and the names alone decide).
DiskCheck diskCheckFor(const std::string& outputFolder) {
    DiskCheck names;
    if (outputFolder.empty()) {
        names.namesOnly = "checked the names only";
        return names;
    }
    try {
        names.folder = sys::OutputFolder::openExisting(outputFolder);
    } catch (const sys::LinkInWay& link) {
        names.unusable =
            "out_hxf is a link to " + shownLine(link.target()) + ": unpacking would write nothing";
    } catch (const sys::Error& error) {
        if (error.code().value() == ENOTDIR) {
            names.unusable = "out_hxf is not a folder: unpacking would write nothing";
        } else if (error.code().value() != ENOENT) {  // missing: nothing on disk can stop it
            names.namesOnly = "checked the names only: out_hxf cannot be read: " + error.reason();
        }
    }
    return names;
}

// 2000000 as "2,000,000".
std::string thousands(std::uint64_t number) {
    std::string digits = std::to_string(number);
    // Works from the right, so a comma put in does not shift the places still to come: "2000000"
    // becomes "2000,000" at i = 7 and "2,000,000" at i = 4, and i = 1 ends the loop. Stopping at 3
    // keeps "100000" from getting a comma in front.
    for (std::size_t i = digits.size(); i > 3; i -= 3) {
        digits.insert(i - 3, ",");
    }
    return digits;
}

// `one` and `many` bring their own leading space, as nothing is put between number and word. Zero
// takes the plural.
std::string counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

std::string entries(std::uint64_t count) {
    return counted(count, " entry", " entries");
}

std::string at(const Entry& entry) {
    return "offset " + std::to_string(entry.offset) + ": ";
}

// Used for records after the end marker, which need not be files: bytes there may read as any kind
// of record, so each kind has a wording.
std::string recordText(const Entry& entry) {
    switch (entry.kind) {
        case EntryKind::File:
            return shownName(entry.name);
        case EntryKind::EndMarker:
            return "an end marker";
        case EntryKind::BadNameLength:
            return "a name length of " + std::to_string(entry.nameLength);
        case EntryKind::Cut:
            return "an entry the image ends inside";
    }
    return {};
}

// Follows the entries as unpacking would: names refused, files that cannot be created,
// files written twice, and what comes after the first end marker.
struct EntryChecks {
    std::uint64_t files = 0;
    Findings refused;
    Findings uncreatable;
    Findings replaced;
    Findings afterEndMarker;
    Findings cased;
    Findings onWindows;  // names a Windows machine cannot unpack
    UnpackedTree tree;
    CaseClashes cases;

    bool windowsNames;

    // `tree` and `cases` are declared before `windowsNames` and so are initialised first; the tree
    // must therefore take the parameter `windows`, as the member has no value yet.
    EntryChecks(const sys::File& image, bool windows)
        : tree(image, windows), cases(image, UnpackedTree::kLimit), windowsNames(windows) {}

    // Each early return keeps an entry that makes no file out of the steps below. That matters for
    // later entries too: a refused name put in the tree would seem to collide with files that
    // unpacking does write.
    void add(const Entry& entry) {
        // No return here: a file after the end marker is listed and then checked like the others,
        // because unpacking would write it as well.
        if (entry.afterEndMarker) {
            afterEndMarker.add(at(entry) + recordText(entry));
        }
        if (!entry.isFile()) {
            return;
        }
        // Counts refused names too, which is why filesCheck subtracts them for its "all N can".
        ++files;
        if (entry.refused) {
            refused.add(at(entry) + shownName(entry.name));
            return;
        }
        if (const auto hazard = windowsHazard(entry.name, entry.parts)) {
            onWindows.add(at(entry) + "cannot be unpacked on Windows: " + shownName(entry.name) +
                          " (" + hazard->reason + ")");
            // Elsewhere the file is created in spite of the hazard, so it must go on into the tree
            // and be compared with other entries.
            if (windowsNames) {
                return;  // unpack skips it there: it makes no file
            }
        }
        const UnpackedTree::Result result = followed(entry);
        // The tree has stopped following entries, so nothing is known of this one. Its flags stay
        // set, and filesCheck fails on them.
        if (result.outcome == UnpackedTree::Outcome::NotFollowed) {
            return;
        }
        if (result.outcome == UnpackedTree::Outcome::CannotCreate) {
            uncreatable.add(at(entry) + shownName(entry.name) + ": " + result.reason);
        } else if (result.outcome == UnpackedTree::Outcome::Replaces) {
            replaced.add(at(entry) + shownName(entry.name) +
                         " replaces the file of an earlier entry");
        }
        // A file that cannot be created is never on the disk and so cannot clash by case; one that
        // replaces an earlier file can.
        if (result.outcome != UnpackedTree::Outcome::CannotCreate) {
            addCase(entry);
        }
    }

    // The tree reads earlier names back from the image to compare them, and that read can fail.
    // The failure is reported as CannotCreate, so the files check fails instead of passing over an
    // entry that was not compared.
    UnpackedTree::Result followed(const Entry& entry) {
        try {
            return tree.add(entry.parts, entry.offset);
        } catch (const sys::Error& error) {
            return {UnpackedTree::Outcome::CannotCreate,
                    "not compared with the earlier entries: " + std::string(error.what())};
        }
    }

    // Here a failed read goes among the case findings, so it leads to a warning from
    // duplicatesCheck, not to a failure as in followed().
    void addCase(const Entry& entry) {
        try {
            if (const auto clash = cases.add(entry)) {
                cased.add(at(entry) + shownName(entry.name) + " and offset " +
                          std::to_string(clash->offset) + ": " + shownName(clash->name) +
                          " differ only in case: one file on a FAT file system");
            }
        } catch (const sys::Error& error) {
            cased.add(at(entry) + shownName(entry.name) +
                      ": not compared with an earlier entry: " + error.what());
        }
    }
};

CheckResult resultOf(bool passed) {
    return passed ? CheckResult::Passed : CheckResult::Failed;
}

// Passes on an exact match only; both sides are shown as quoted bytes.
ImageCheck textCheck(const std::string& name, std::string_view expected, const std::string& found) {
    return {name, resultOf(found == expected), quotedBytes(expected), quotedBytes(found), {}};
}

std::string noHeader(const ImageScan& scan) {
    return "no header (the file has " + std::to_string(scan.fileLength) + " bytes)";
}

ImageCheck sizeCheck(const ImageScan& scan) {
    const ImageHeader& header = scan.header;
    // Readers take positions for signed 32-bit numbers: past 2 GiB they go wrong.
    const bool fits = scan.fileLength < kSizeLimit;
    // `complete` is tested first, so the size field of a header that was cut off is not relied on.
    // A file of exactly kSizeLimit bytes fails even when its header agrees with its length.
    return {"image size",
            resultOf(header.complete && header.imageSize == scan.fileLength && fits),
            header.complete ? std::to_string(header.imageSize) + " (the header's image size)"
                            : noHeader(scan),
            std::to_string(scan.fileLength) + " (the file's length)" +
                (fits ? "" : ": the format holds less than 2 GiB"),
            {}};
}

ImageCheck checksumCheck(const ImageScan& scan) {
    const ImageHeader& header = scan.header;
    // Without a computed sum there is nothing to compare, so the check is NotRun, which
    // Verification::passed() does not accept as a pass.
    if (!scan.computedChecksum) {
        return {"image checksum",
                CheckResult::NotRun,
                "the sum of the body's words",
                header.complete ? hexNumber(header.checksum) : noHeader(scan),
                {"the image could not be read to its end"}};
    }
    // The computed sum is the expected side and the header's the found one, the other way round
    // from sizeCheck, where the header says what is expected.
    return {"image checksum",
            resultOf(header.complete && header.checksum == *scan.computedChecksum),
            hexNumber(*scan.computedChecksum) + " (computed from the body)",
            header.complete ? hexNumber(header.checksum) : noHeader(scan),
            {}};
}

// An image with no entries is well formed, but flashing it would leave a player empty.
ImageCheck entriesCheck(const ImageScan& scan) {
    // True only for a scan that did reach an end marker, with nothing before it. Other ends fail
    // through the first half of the condition below.
    const bool none = scan.end == ScanEnd::EndMarker && scan.entriesBeforeEnd == 0;
    return {"entries",
            resultOf(scan.end == ScanEnd::EndMarker && !none),
            "entries up to the end marker",
            none ? "none: " + describeEnd(scan) : describeEnd(scan),
            {}};
}

ImageCheck trailingCheck(const ImageScan& scan, const EntryChecks& checks) {
    // "After the end marker" has no meaning without one. The missing marker itself is a failure of
    // entriesCheck, so it is not counted twice here.
    if (scan.end != ScanEnd::EndMarker) {
        return {"end of image",
                CheckResult::NotRun,
                "nothing after the end marker",
                "no end marker",
                {}};
    }
    std::string found = counted(static_cast<std::uint64_t>(scan.trailingBytes), " byte", " bytes") +
                        " after the end marker";
    // Some bytes may follow without giving a record, so this part is left out when the count is
    // zero; the check fails on the bytes alone.
    if (scan.afterEndMarker > 0) {
        found += ", which unpacking reads as " +
                 counted(scan.afterEndMarker, " record", " records") + " (" +
                 counted(scan.filesAfterEndMarker, " file", " files") + ")";
    }
    return {"end of image", resultOf(scan.trailingBytes == 0), "nothing after the end marker",
            found, checks.afterEndMarker.details()};
}

// `none` is the whole text when there are no findings. filesCheck passes "" for it, as it calls
// this only with a count above zero.
std::string ofFiles(const Findings& findings, std::uint64_t files, const char* none) {
    return findings.count == 0 ? none
                               : std::to_string(findings.count) + " of " + std::to_string(files);
}

// An unusable output folder outranks the counts, since no entry would be written whatever its
// name. Otherwise refused names and links on disk are counted apart: 10 files, none refused and 3
// past a link give "0 of 10 outside, 3 past a link on disk", and the check fails.
ImageCheck namesCheck(const EntryChecks& checks, const DiskCheck& disk) {
    std::string found;
    if (!disk.unusable.empty()) {
        found = disk.unusable;
    } else if (checks.refused.count == 0 && disk.linked == 0) {
        found = "all " + std::to_string(checks.files) + " inside";
    } else {
        found = std::to_string(checks.refused.count) + " of " + std::to_string(checks.files) +
                " outside";
        if (disk.linked > 0) {
            found += ", " + std::to_string(disk.linked) + " past a link on disk";
        }
    }
    ImageCheck check{
        "entry names",
        resultOf(checks.refused.count == 0 && disk.linked == 0 && disk.unusable.empty()),
        "every name inside out_hxf", found, checks.refused.details()};
    check.details.insert(check.details.end(), disk.listed.begin(), disk.listed.end());
    // With 12 linked and 10 listed this adds "and 2 more past a link".
    if (disk.linked > disk.listed.size()) {
        check.details.push_back("and " + std::to_string(disk.linked - disk.listed.size()) +
                                " more past a link");
    }
    // A note only: that the disk was not looked at, or only in part, does not change the result.
    if (!disk.namesOnly.empty()) {
        check.details.push_back(disk.namesOnly);
    }
    return check;
}

// A name Windows cannot take fails where its rules hold (unpack skips the entry there) and
// is a warning elsewhere: images travel between the two.
ImageCheck filesCheck(const EntryChecks& checks, bool windowsNames) {
    // With 10 files of which 2 were refused, the text is "all 8 can"; the refused ones are the
    // business of namesCheck.
    std::string found = checks.uncreatable.count == 0
                            ? "all " + std::to_string(checks.files - checks.refused.count) + " can"
                            : ofFiles(checks.uncreatable, checks.files, "") + " cannot be created";
    CheckResult result = resultOf(checks.uncreatable.count == 0);
    // Entries left unchecked fail the check even when none was found wrong, as a pass would claim
    // more than was looked at. The tree stops at whichever of the two bounds it meets first, so at
    // most one of these branches can apply.
    if (checks.tree.limitReached()) {
        const std::string limit = "the image makes more than " + thousands(UnpackedTree::kLimit) +
                                  " folders and files; the rest was not checked";
        found = checks.uncreatable.count == 0 ? limit : found + "; " + limit;
        result = CheckResult::Failed;
    } else if (checks.tree.pastOffsets()) {
        const std::string past = "entries that begin past 4 GiB were not checked";
        found = checks.uncreatable.count == 0 ? past : found + "; " + past;
        result = CheckResult::Failed;
    }
    if (checks.onWindows.count > 0) {
        found += "; " + std::to_string(checks.onWindows.count) + " cannot be unpacked on Windows";
        // Only a pass is changed, so a failure found above is never softened to a warning.
        if (result == CheckResult::Passed) {
            result = windowsNames ? CheckResult::Failed : CheckResult::Warned;
        }
    }
    std::vector<std::string> details = checks.uncreatable.details();
    const std::vector<std::string> onWindows = checks.onWindows.details();
    details.insert(details.end(), onWindows.begin(), onWindows.end());
    return {"files", result, "every file can be created", found, details};
}

// Names that differ only in case are one file on a player's FAT file system: a warning too.
ImageCheck duplicatesCheck(const EntryChecks& checks) {
    // This text also decides the result: empty means no findings and a pass, anything else a
    // warning. Duplicates alone never fail an image.
    std::string found;
    if (checks.replaced.count > 0) {
        found = counted(checks.replaced.count, " file replaces", " files replace") +
                " the file of an earlier entry";
    }
    if (checks.cased.count > 0) {
        found += (found.empty() ? "" : "; ") +
                 counted(checks.cased.count, " name differs", " names differ") +
                 " from an earlier one only in case";
    }
    std::vector<std::string> details = checks.replaced.details();
    const std::vector<std::string> cased = checks.cased.details();
    details.insert(details.end(), cased.begin(), cased.end());
    return {"duplicates", found.empty() ? CheckResult::Passed : CheckResult::Warned,
            "every file written once", found.empty() ? "none" : found, details};
}

}  // namespace

// Warnings count as passed; Failed and NotRun do not, so an image that could not be read to its
// end does not pass. An empty list gives true, so ask only after verifyImage has filled it.
bool Verification::passed() const {
    return std::all_of(checks.begin(), checks.end(), [](const ImageCheck& check) {
        return check.result == CheckResult::Passed || check.result == CheckResult::Warned;
    });
}

// Makes a single pass over the entries for all collectors. The scan must be asked for
// kPayloadHeadSize bytes of each entry's data, since PayloadChecks tells kinds apart by them, and
// must report the file length before the first entry, since PayloadChecks takes the length as 0
// until then.
Verification verifyImage(const sys::File& image, const ScanProgress& progress,
                         const std::string& outputFolder, bool windowsNames,
                         const EntryVisitor& alsoOnEntry) {
    EntryChecks entryChecks(image, windowsNames);
    DiskCheck disk = diskCheckFor(outputFolder);
    PayloadChecks payloads(image);
    Verification verification;
    verification.scan = scanImage(
        image, ScanOptions{.dataHead = kPayloadHeadSize},
        [&entryChecks, &disk, &payloads, &alsoOnEntry](const Entry& entry) {
            entryChecks.add(entry);
            disk.add(entry);
            payloads.add(entry);
            // The caller's visitor is optional and runs last, after the collectors have taken the
            // entry.
            if (alsoOnEntry) {
                alsoOnEntry(entry);
            }
        },
        progress, [&payloads](const ImageScan& scan) { payloads.setImageLength(scan.fileLength); });
    const ImageScan& scan = verification.scan;
    // Built after the scan has been stored, because `scan` refers to it and the collectors are
    // complete only now. The order here is the order in which callers find the checks.
    verification.checks = {
        textCheck("header magic", kHeaderMagic, scan.header.magic),
        textCheck("header title", kHeaderTitle, scan.header.title),
        sizeCheck(scan),
        checksumCheck(scan),
        entriesCheck(scan),
        trailingCheck(scan, entryChecks),
        namesCheck(entryChecks, disk),
        filesCheck(entryChecks, windowsNames),
        duplicatesCheck(entryChecks),
        payloads.animations(),
        payloads.namedData(),
    };
    return verification;
}

// Gives the end of the scan as a phrase that fits into a longer line; entriesCheck uses it as its
// found text. Only a failed read leaves out the number of entries before the end.
std::string describeEnd(const ImageScan& scan) {
    const std::string at = " at offset " + std::to_string(scan.endOffset);
    switch (scan.end) {
        case ScanEnd::EndMarker:
            return "the end marker" + at + " after " + entries(scan.entriesBeforeEnd);
        case ScanEnd::BadNameLength:
            return "a name length of " + std::to_string(scan.badNameLength) + at +
                   " (the limit is " + std::to_string(kNameLimit) + ") after " +
                   entries(scan.entriesBeforeEnd);
        case ScanEnd::MissingEndMarker:
            return "the image ends" + at + " after " + entries(scan.entriesBeforeEnd) +
                   ", with no end marker";
        case ScanEnd::Truncated:
            return "the image ends inside the entry" + at + " after " +
                   entries(scan.entriesBeforeEnd);
        case ScanEnd::ReadFailed:
            // readError can be empty, so it is tested before its reason is taken.
            return "a read failed" + at + ": " +
                   (scan.readError ? scan.readError->reason() : std::string("unknown reason"));
    }
    return {};
}

}  // namespace hxf
