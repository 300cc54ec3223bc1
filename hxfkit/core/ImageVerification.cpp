#include "ImageVerification.h"

#include <algorithm>
#include <cstdint>

#include "HxfLayout.h"
#include "ImageText.h"

namespace hxf {

namespace {

// Names that would escape are listed up to this many; the rest are only counted, so
// that memory stays bounded for any image.
constexpr std::size_t kNamesListed = 10;

struct NameCheck {
    std::uint64_t checked = 0;
    std::uint64_t escaping = 0;
    std::vector<std::string> listed;

    void add(const ScannedEntry& entry) {
        ++checked;
        if (!leavesOutputFolder(entry.name)) {
            return;
        }
        if (++escaping <= kNamesListed) {
            listed.push_back("offset " + std::to_string(entry.offset) + ": " +
                             shownName(entry.name));
        }
    }
};

std::string counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? one : many);
}

std::string entries(std::uint64_t count) {
    return counted(count, " entry", " entries");
}

CheckResult resultOf(bool passed) {
    return passed ? CheckResult::Passed : CheckResult::Failed;
}

ImageCheck textCheck(const std::string& name, std::string_view expected, const std::string& found) {
    return {name, resultOf(found == expected), quotedBytes(expected), quotedBytes(found), {}};
}

std::string noHeader(const ImageScan& scan) {
    return "no header (the file has " + std::to_string(scan.fileLength) + " bytes)";
}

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
    if (!scan.computedChecksum) {
        return {"image checksum",
                CheckResult::NotRun,
                "the sum of the body's words",
                header.complete ? hexNumber(header.checksum) : noHeader(scan),
                {"the image could not be read to its end"}};
    }
    return {"image checksum",
            resultOf(header.complete && header.checksum == *scan.computedChecksum),
            hexNumber(*scan.computedChecksum) + " (computed from the body)",
            header.complete ? hexNumber(header.checksum) : noHeader(scan),
            {}};
}

// An image with no entries is well formed, but flashing it would leave a player empty.
ImageCheck entriesCheck(const ImageScan& scan) {
    const bool none = scan.end == ScanEnd::EndMarker && scan.entryCount == 0;
    return {"entries",
            resultOf(scan.end == ScanEnd::EndMarker && !none),
            "entries up to the end marker",
            none ? "none: " + describeEnd(scan) : describeEnd(scan),
            {}};
}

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

ImageCheck nameCheck(const NameCheck& names) {
    ImageCheck check{"entry names", resultOf(names.escaping == 0), "every name inside out_hxf",
                     names.escaping == 0 ? "all " + std::to_string(names.checked) + " inside"
                                         : std::to_string(names.escaping) + " of " +
                                               std::to_string(names.checked) + " outside",
                     names.listed};
    if (names.escaping > names.listed.size()) {
        check.details.push_back("and " + std::to_string(names.escaping - names.listed.size()) +
                                " more");
    }
    return check;
}

}  // namespace

bool Verification::passed() const {
    return std::all_of(checks.begin(), checks.end(),
                       [](const ImageCheck& check) { return check.result == CheckResult::Passed; });
}

Verification verifyImage(const File& image, const ScanProgress& progress) {
    NameCheck names;
    Verification verification;
    verification.scan = scanImage(
        image, ScanOptions{}, [&names](const ScannedEntry& entry) { names.add(entry); }, progress);
    const ImageScan& scan = verification.scan;
    verification.checks = {
        textCheck("header magic", kHeaderMagic, scan.header.magic),
        textCheck("header title", kHeaderTitle, scan.header.title),
        sizeCheck(scan),
        checksumCheck(scan),
        entriesCheck(scan),
        trailingCheck(scan),
        nameCheck(names),
    };
    return verification;
}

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
    return {};
}

}  // namespace hxf
