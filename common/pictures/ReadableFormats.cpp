/*
 * Turns the set of format names into one line of text.
 */
#include "pictures/ReadableFormats.h"

#include "text/Listed.h"

namespace pictures {

std::string readableFormats() {
    return text::listed(readableFormatNames());
}

}  // namespace pictures
