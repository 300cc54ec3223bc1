// The platform's side of a PictureReader: its decoder over a file. Only the reader uses it;
// each form (qt/, windows/) makes one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pictures/Picture.h"
#include "pictures/Whole.h"
#include "sys/File.h"

namespace pictures {

struct PictureSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

class FrameDecoder {
public:
    // A decoder for `file`, whose format its signature told (`signature`), or that is to be
    // found by the decoder itself when it has none.
    static std::unique_ptr<FrameDecoder> open(sys::File& file,
                                              std::optional<CheckedFormat> signature);
    virtual ~FrameDecoder() = default;

    // For a file with no signature: the format the decoder takes it for, among those that
    // have none ("tga", "wbmp", …, lower case), or "" when it reads no picture in it.
    virtual std::string unsignedFormat() = 0;
    // The picture's size from its header, when the decoder tells it before decoding.
    virtual std::optional<PictureSize> size() = 0;
    // The frames or pages the decoder gives: 1 for a still picture.
    virtual int frameCount() = 0;
    // The next frame as stored (not turned by any orientation it carries), transparency over black.
    // Throws PictureError (Damaged, with the decoder's reason as `why`) or sys::Error.
    virtual Picture next(const std::string& formatName) = 0;
};

}  // namespace pictures
