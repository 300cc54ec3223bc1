/*
 * Builds the error through a chain of constructors: the first composes the message, the second
 * looks up the system's reason, the last stores the parts.
 */
#include "Error.h"

namespace sys {

// `verb` and `path` are copied, not moved, because the message is built from them in the same
// call.
Error::Error(int error, std::string verb, std::string path)
    : Error(error, verb, path,
            "cannot " + verb + " " + path + ": " + std::generic_category().message(error)) {}

Error::Error(int error, std::string verb, std::string path, const std::string& message)
    : Error(error, std::move(verb), std::move(path), message,
            std::generic_category().message(error)) {}

Error::Error(int error, std::string verb, std::string path, const std::string& message,
             std::string reason)
    : std::runtime_error(message),
      m_error(error),
      m_verb(std::move(verb)),
      m_path(std::move(path)),
      m_reason(std::move(reason)) {}

}  // namespace sys
