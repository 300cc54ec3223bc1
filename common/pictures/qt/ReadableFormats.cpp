/*
 * Turns Qt's list of readable formats into a sorted set of upper-case names, one for each group of
 * aliases.
 */
#include "pictures/ReadableFormats.h"

#include <QImageReader>
#include <map>
#include <set>

#include "names/AsciiCase.h"

namespace pictures {

namespace {

// Qt lists some formats under several names.
std::string usualName(std::string name) {
    static const std::map<std::string, std::string> kAliases{
        {"jpg", "jpeg"}, {"jfif", "jpeg"}, {"tif", "tiff"}, {"svgz", "svg"}, {"dib", "bmp"}};
    // The keys are lower case, so the lookup must precede the upper-casing: "jpg" becomes "jpeg",
    // then "JPEG".
    if (const auto alias = kAliases.find(name); alias != kAliases.end()) {
        name = alias->second;
    }
    return names::asciiUppered(name);
}

}  // namespace

std::set<std::string> readableFormatNames() {
    std::set<std::string> names;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        // "jpg" and "jpeg" both arrive as "JPEG"; the set keeps one.
        names.insert(usualName(format.toStdString()));
    }
    return names;
}

}  // namespace pictures
