// The Linux form: no file system here makes short names.
#include "ShortNames.h"

namespace hxf::test {

std::string shortNameOf(const std::string&) {
    return {};
}

}  // namespace hxf::test
