// What the kinds of file are called, and the error of one that is no regular file: the
// same on every system.
#include <cerrno>

#include "File.h"
#include "FileStatus.h"

namespace sys {

// Turns a file kind into the English phrase that error messages use, and builds on it the errors
// for paths that name no regular file or name a device. plainReasonOf goes the other way, drawing
// from a caught error the reason without its path.
std::string_view kindName(FileKind kind) {
    switch (kind) {
        case FileKind::Regular:
            return "a regular file";
        case FileKind::Folder:
            return "a folder";
        case FileKind::Link:
            return "a symbolic link";
        case FileKind::Fifo:
            return "a FIFO";
        case FileKind::Device:
            return "a device";
        case FileKind::Socket:
            return "a socket";
        case FileKind::Other:
            break;
    }
    return "not a regular file";
}

namespace {

std::string notRegular(FileKind kind) {
    return std::string(kindName(kind)) + ", not a regular file";
}

}  // namespace

NotRegularFile::NotRegularFile(FileKind kind, const std::string& path)
    : Error(kind == FileKind::Folder ? EISDIR : EINVAL, "open", path,
            "cannot open " + path + ": " + notRegular(kind)),
      m_kind(kind) {}

// The reason is passed explicitly, so reason() gives this wording rather than the system's text
// for EINVAL.
NamesDevice::NamesDevice(const std::string& path)
    : Error(EINVAL, "create", path, "cannot create " + path + ": names a device on Windows",
            "names a device on Windows") {}

std::string NotRegularFile::whatItIs() const {
    return notRegular(m_kind);
}

// The dynamic type decides: the two subclasses share EINVAL with ordinary failures, so the number
// alone would lose what they know. Other errors get the untranslated system wording.
std::string plainReasonOf(const Error& error) {
    if (const auto* notRegular = dynamic_cast<const NotRegularFile*>(&error)) {
        return notRegular->whatItIs();
    }
    if (dynamic_cast<const NamesDevice*>(&error) != nullptr) {
        return error.reason();
    }
    return Error::plainReason(error.error());
}

}  // namespace sys
