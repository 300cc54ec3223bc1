#include "LogFile.h"

#include <optional>
#include <stdexcept>

#include "sys/AtomicFile.h"
#include "sys/Error.h"
#include "sys/FileStatus.h"

namespace hxf {

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw std::runtime_error("cannot save the log to " + path + ": " + reason);
}

}  // namespace

void saveLog(const LogLines& log, const std::string& path) {
    const std::optional<sys::FileStatus> status = sys::statusOf(path, sys::Links::NoFollow);
    // Replacing a link would write where the link points; the user chose the link's name.
    if (status && status->kind == sys::FileKind::Link) {
        refuse(path, "it is a symbolic link");
    }
    if (status && status->kind != sys::FileKind::Regular) {
        refuse(path, "it is not a regular file");
    }
    try {
        sys::AtomicFile::Options options;
        options.noun = "log";
        options.permissionsRequired = false;
        sys::AtomicFile file(path, options);
        // Line by line: the log may be long, and no second copy of it is needed.
        log([&file](const std::string& line) {
            file.file().writeAll(line.data(), line.size());
            file.file().writeAll("\n", 1);
        });
        file.commit();
    } catch (const sys::AtomicFile::NotRegularTarget&) {
        refuse(path, "it is not a regular file");
    } catch (const sys::Error& error) {
        refuse(path, error.reason());
    }
}

}  // namespace hxf
