/*
 * Builds the lines that tell the user why an input gives no frame, or only its first. Paths and
 * error reasons pass through shownName before they are joined in, and the two refusal lines share
 * the advice at their end.
 */
#include "pictures/FitLines.h"

#include "pictures/ReadableFormats.h"
#include "sys/PathSyntax.h"
#include "text/Escaping.h"

namespace pictures {

namespace {

// Empty, or begins with "; " so that it joins straight onto the reason. A Video error gets the
// ffmpeg command as well as the list of formats.
std::string advice(const std::string& path, const PictureError& error) {
    if (error.kind() == PictureError::Kind::TooLarge) {
        return {};  // the reason says what is read
    }
    std::string text = "; --fit reads " + readableFormats() + " pictures and folders of them";
    if (error.kind() == PictureError::Kind::Video) {
        text += "; for frames of a video: mkdir frames && ffmpeg -i " + sys::shellWord(path) +
                " -vf fps=10 frames/%04d.png";
    }
    return text;
}

}  // namespace

std::string shownName(const std::string& name) {
    // With the upper-case hex digits reelforge's lines have always had.
    return escaping::shownLine(name, escaping::HexDigits::Upper);
}

std::string unusableInputLine(const std::string& path, const PictureError& error) {
    return "Cannot use " + shownName(path) + ": " + shownName(error.what()) +
           advice(shownName(path), error);
}

std::string leftOutLine(const std::string& path, const PictureError& error) {
    return "Leaving out " + shownName(path) + ": " + shownName(error.what()) +
           advice(shownName(path), error);
}

std::string firstFrameOnlyLine(const std::string& path, const std::string& format,
                               int framesNotRead) {
    // The one frame that was read is added back: 4 not read gives "it holds 5 frames".
    return "Taking only the first frame of " + shownName(path) + ": it holds " +
           std::to_string(framesNotRead + 1) + " frames, and the " + format +
           " decoder here reads the first alone";
}

}  // namespace pictures
