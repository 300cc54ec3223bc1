// The error of a failed file or console operation: the path (or "standard output") and the
// system's reason, e.g. "out/boot.ani: No such file or directory".
#pragma once

#include <stdexcept>
#include <string>

namespace reelforge {

class EInOutError : public std::runtime_error {
public:
    EInOutError(int error, const std::string& path);

    // The errno value of the failure.
    int error() const { return m_error; }
    const std::string& path() const { return m_path; }

    // The system's wording for `error`, or "I/O error N" where it has none.
    static std::string reason(int error);

private:
    int m_error;
    std::string m_path;
};

}  // namespace reelforge
