// The system's codecs print nothing: there are no messages to route, and the program's
// standard error stays its own.
#include "pictures/LibraryMessages.h"

namespace pictures {

void keepLibraryMessages() {}

std::string lastLibraryMessage() {
    return {};
}

}  // namespace pictures
