// Opening an image that a verb only reads.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "CliOutput.h"
#include "sys/File.h"

namespace hxf {

// The open image, or nothing after a line on `err` that names the file and the reason.
inline std::optional<sys::File> openImageForReading(const std::string& path, std::ostream& err) {
    try {
        return sys::File::openRead(path);
    } catch (const sys::Error& error) {
        printOutcome(err, Outcome::failed(error));
        return std::nullopt;
    }
}

}  // namespace hxf
