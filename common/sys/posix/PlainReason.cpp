#include <cstring>

#include "../Error.h"

namespace sys {

std::string Error::plainReason(int error) {
    // strerrordesc_np, unlike strerror, is never translated and says nothing for unknown numbers.
    if (const char* text = ::strerrordesc_np(error)) {
        return text;
    }
    return "I/O error " + std::to_string(error);
}

}  // namespace sys
