// The one error of the system layer: what was tried, on which path, and the system's
// reason, e.g. "cannot create out_hxf/a.bin: No space left on device".
#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace sys {

class Error : public std::runtime_error {
public:
    // `error` is the system's error number as <cerrno> names it (ENOENT, ENOSPC, ...).
    Error(int error, std::string verb, std::string path);

    int error() const { return m_error; }
    std::error_code code() const { return {m_error, std::generic_category()}; }
    const std::string& verb() const { return m_verb; }
    const std::string& path() const { return m_path; }
    // The system's reason in the user's language, e.g. "No space left on device".
    const std::string& reason() const { return m_reason; }

    // The system's wording for `error`, never translated; "I/O error N" where it has none.
    static std::string plainReason(int error);

protected:
    // For a subclass that says it in its own words, or gives the system's reason itself.
    Error(int error, std::string verb, std::string path, const std::string& message,
          std::string reason);
    Error(int error, std::string verb, std::string path, const std::string& message);

private:
    int m_error;
    std::string m_verb;
    std::string m_path;
    std::string m_reason;
};

}  // namespace sys
