// The program the user started, as the running application's arguments tell it.
#pragma once

#include <string>

namespace hxf {

// programPath() of the application's arguments and file. Needs a QCoreApplication.
std::string qtProgramPath();

}  // namespace hxf
