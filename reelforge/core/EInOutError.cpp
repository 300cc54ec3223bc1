/*
 * Words system-layer errors as the path, a colon and the reason, with inOutText taking its reason
 * from inOutReason.
 */
#include "EInOutError.h"

#include "sys/File.h"

namespace reelforge {

EInOutError::EInOutError(int error, const std::string& path)
    : sys::Error(error, "use", path, path + ": " + plainReason(error)) {}

std::string inOutReason(const sys::Error& error) {
    return sys::plainReasonOf(error);
}

std::string inOutText(const sys::Error& error) {
    return error.path() + ": " + inOutReason(error);
}

}  // namespace reelforge
