// The Windows form: the system layer's reason (FormatMessageW) for the error Windows gives.
#include "SystemReasons.h"

#include <windows.h>

#include "sys/windows/Win32.h"

namespace hxf::test {

std::string missingFileReason() {
    return sys::win::systemMessage(ERROR_FILE_NOT_FOUND);
}

}  // namespace hxf::test
