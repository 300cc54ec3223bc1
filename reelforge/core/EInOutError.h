// The error of a failed file or console operation as reelforge names it: the path (or
// "standard output") and the system's reason, e.g. "out/boot.ani: No such file or
// directory". It is the system layer's error, worded reelforge's way.
#pragma once

#include <string>

#include "sys/Error.h"

namespace reelforge {

class EInOutError : public sys::Error {
public:
    EInOutError(int error, const std::string& path);
    // The same failure, named by the error's own path.
    explicit EInOutError(const sys::Error& error) : EInOutError(error.error(), error.path()) {}

    // The system's wording for `error`, never translated, or "I/O error N" where it has none.
    static std::string reason(int error) { return plainReason(error); }
};

// The reason alone, without the path: the system's wording, or what the path names instead
// of a regular file ("a FIFO, not a regular file").
std::string inOutReason(const sys::Error& error);

// "PATH: REASON": what follows "EInOutError: " in reelforge's line for any failure of the
// system layer.
std::string inOutText(const sys::Error& error);

}  // namespace reelforge
