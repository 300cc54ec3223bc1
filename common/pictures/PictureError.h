// Why a file gives no picture, in every build: what() is the reason, e.g. "not a picture".
#pragma once

#include <stdexcept>
#include <string>

namespace pictures {

class PictureError : public std::runtime_error {
public:
    enum class Kind {
        // The file cannot be opened or read: missing, a folder, no permission.
        Unreadable,
        // Its content is in no format read here.
        NotAPicture,
        // As NotAPicture, and its first bytes are a video's.
        Video,
        // A picture cut short or damaged.
        Damaged,
        // A picture larger than is read.
        TooLarge,
    };
    PictureError(Kind kind, const std::string& reason) : std::runtime_error(reason), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

}  // namespace pictures
