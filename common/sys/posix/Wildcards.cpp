// The shell has expanded the wildcards it was meant to; what is left was quoted on purpose.
#include "../Wildcards.h"

namespace sys {

std::vector<std::string> expandWildcards(const std::vector<std::string>& arguments) {
    return arguments;
}

}  // namespace sys
