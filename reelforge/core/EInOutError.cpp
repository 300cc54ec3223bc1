#include "EInOutError.h"

#include <cstring>

namespace reelforge {

EInOutError::EInOutError(int error, const std::string& path)
    : std::runtime_error(path + ": " + reason(error)), m_error(error), m_path(path) {}

std::string EInOutError::reason(int error) {
    // strerrordesc_np, unlike strerror, is never translated and says nothing for unknown numbers.
    if (const char* text = ::strerrordesc_np(error)) {
        return text;
    }
    return "I/O error " + std::to_string(error);
}

}  // namespace reelforge
