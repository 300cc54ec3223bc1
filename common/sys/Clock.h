// The local time, as the names of folders that keep what a job set aside.
#pragma once

#include <string>

namespace sys {

// The local date and time now, "YYYYMMDD-HHMMSS": sorts as it passes and holds no ':',
// which some file systems refuse.
std::string localTimeStamp();

}  // namespace sys
