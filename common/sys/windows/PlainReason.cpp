#include <cstring>

#include "../Error.h"

namespace sys {

std::string Error::plainReason(int error) {
    // The C library's wording, which is never translated; a number it does not know it
    // calls "Unknown error".
    const char* text = std::strerror(error);
    if (text != nullptr && std::strncmp(text, "Unknown error", 13) != 0) {
        return text;
    }
    return "I/O error " + std::to_string(error);
}

}  // namespace sys
