// Whether an image is sound, and whether unpacking it into an empty out_hxf would end
// cleanly and write every file it lists: the header agrees with the file and the body,
// the image holds entries, they reach the end marker with nothing after it, unpacking
// would refuse no name and could create every file, and what the entries hold is what
// their signature and name say (PayloadChecks.h). A name stored twice (the later file
// replaces the earlier), and two paths that differ only in case (one file on a FAT file
// system), are only warnings, and so are names that a Windows machine could not unpack
// (a device name, a trailing dot, a name that is not GBK...), unless `windowsNames`: where
// file names follow the Windows rules, unpack skips such entries and the files check fails. All of
// it from one pass over the image, with a look at the frame headers of the few entries that begin
// as an ANI1 animation.
#pragma once

#include <string>
#include <vector>

#include "hxf/image/ImageScan.h"
#include "sys/File.h"
#include "sys/PathSyntax.h"

namespace hxf {

enum class CheckResult { Passed, Warned, Failed, NotRun };

struct ImageCheck {
    std::string name;
    CheckResult result = CheckResult::NotRun;
    std::string expected;
    std::string found;
    std::vector<std::string> details;  // one line each, e.g. the names that would escape
};

struct Verification {
    ImageScan scan;
    std::vector<ImageCheck> checks;

    bool passed() const;
};

// `outputFolder` is the out_hxf the image would be unpacked into: the name check then also
// says which entries a link already on disk would stop, and whether out_hxf itself is
// usable. Without it, or when out_hxf cannot be read, the check says it saw the names only.
// `alsoOnEntry` is told of every record as the checks are (Entry::head holds at least
// kPayloadHeadSize bytes of a file's data), so that a caller that keeps the entries needs
// no second pass; what it throws ends the verification.
Verification verifyImage(const sys::File& image, const ScanProgress& progress = {},
                         const std::string& outputFolder = {},
                         bool windowsNames = sys::fileNamesAreWindows(),
                         const EntryVisitor& alsoOnEntry = {});

// How the entries of a scanned image end, e.g. "the end marker at offset 77 after 1 entry".
std::string describeEnd(const ImageScan& scan);

}  // namespace hxf
