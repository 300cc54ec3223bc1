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
    if (const auto alias = kAliases.find(name); alias != kAliases.end()) {
        name = alias->second;
    }
    return names::asciiUppered(name);
}

}  // namespace

std::string readableFormats() {
    std::set<std::string> names;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        names.insert(usualName(format.toStdString()));
    }
    std::string text;
    std::size_t left = names.size();
    for (const std::string& name : names) {
        text += name;
        --left;
        text += left > 1 ? ", " : left == 1 ? " and " : "";
    }
    return text;
}

}  // namespace pictures
