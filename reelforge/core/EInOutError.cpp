#include "EInOutError.h"

#include "sys/File.h"

namespace reelforge {

EInOutError::EInOutError(int error, const std::string& path)
    : sys::Error(error, "use", path, path + ": " + plainReason(error)) {}

std::string inOutReason(const sys::Error& error) {
    if (const auto* notRegular = dynamic_cast<const sys::NotRegularFile*>(&error)) {
        return notRegular->whatItIs();
    }
    if (dynamic_cast<const sys::NamesDevice*>(&error) != nullptr) {
        return error.reason();
    }
    return sys::Error::plainReason(error.error());
}

std::string inOutText(const sys::Error& error) {
    return error.path() + ": " + inOutReason(error);
}

}  // namespace reelforge
