#include "pictures/ReadableFormats.h"

namespace pictures {

std::string readableFormats() {
    const std::set<std::string> names = readableFormatNames();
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
