/*
 * Words a system error as path, colon and reason, for errors thrown here or caught.
 */
#include "EInOutError.h"

namespace reelforge {

EInOutError::EInOutError(int error, const std::string& path)
    : sys::Error(error, "use", path, path + ": " + plainReason(error)) {}

std::string inOutText(const sys::Error& error) {
    return error.path() + ": " + sys::Error::plainReason(error.error());
}

}  // namespace reelforge
