/*
 * Words the reasons why an input of --fit gives no frame. Both line builders join the escaped path
 * and the reason to the same advice. That advice lists the formats Qt's readers report when the
 * line is made and, for a video, adds an ffmpeg command.
 */
#include "InputLines.h"

#include <QImageReader>
#include <map>
#include <set>

#include "Messages.h"
#include "names/AsciiCase.h"
#include "sys/PathSyntax.h"

namespace reelforge {

namespace {

// Qt lists some formats under several names.
std::string usualName(std::string name) {
    // The keys are lower case, as Qt reports its formats; a name not found here is only
    // upper-cased.
    static const std::map<std::string, std::string> kAliases{
        {"jpg", "jpeg"}, {"jfif", "jpeg"}, {"tif", "tiff"}, {"svgz", "svg"}};
    if (const auto alias = kAliases.find(name); alias != kAliases.end()) {
        name = alias->second;
    }
    return names::asciiUppered(name);
}

std::string advice(const std::string& path, const pictures::PictureError& error) {
    std::string text = "; --fit reads " + readableFormats() + " pictures and folders of them";
    if (error.kind() == pictures::PictureError::Kind::Video) {
        text += "; for frames of a video: mkdir frames && ffmpeg -i " + sys::shellWord(path) +
                " -vf fps=10 frames/%04d.png";
    }
    return text;
}

}  // namespace

std::string readableFormats() {
    // The set sorts the names and merges aliases: jpg and jpeg both become JPEG.
    std::set<std::string> names;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        names.insert(usualName(format.toStdString()));
    }
    std::string text;
    std::size_t left = names.size();
    for (const std::string& name : names) {
        text += name;
        --left;
        // `left` counts the names still to come: for BMP, GIF and PNG it is 2, 1, 0, giving "BMP,
        // GIF and PNG".
        text += left > 1 ? ", " : left == 1 ? " and " : "";
    }
    return text;
}

std::string unusableInputLine(const std::string& path, const pictures::PictureError& error) {
    return "Cannot use " + escapedName(path) + ": " + escapedName(error.what()) +
           advice(escapedName(path), error);
}

std::string leftOutLine(const std::string& path, const pictures::PictureError& error) {
    return "Leaving out " + escapedName(path) + ": " + escapedName(error.what()) +
           advice(escapedName(path), error);
}

}  // namespace reelforge
