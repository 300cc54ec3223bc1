#include "Error.h"

#include <cstring>

namespace sys {

Error::Error(int error, std::string verb, std::string path)
    : Error(error, verb, path,
            "cannot " + verb + " " + path + ": " + std::generic_category().message(error)) {}

Error::Error(int error, std::string verb, std::string path, const std::string& message)
    : std::runtime_error(message),
      m_error(error),
      m_verb(std::move(verb)),
      m_path(std::move(path)) {}

std::string Error::plainReason(int error) {
    // strerrordesc_np, unlike strerror, is never translated and says nothing for unknown numbers.
    if (const char* text = ::strerrordesc_np(error)) {
        return text;
    }
    return "I/O error " + std::to_string(error);
}

}  // namespace sys
