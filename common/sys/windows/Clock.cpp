/*
 * Formats the local time as zero-padded fields, largest unit first, so that stamps sort as text in
 * clock order.
 */
#include "../Clock.h"

#include <cstdio>

#include "Win32.h"

namespace sys {

std::string localTimeStamp() {
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    char stamp[32] = {};
    std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", unsigned{local.wYear},
                  unsigned{local.wMonth}, unsigned{local.wDay}, unsigned{local.wHour},
                  unsigned{local.wMinute}, unsigned{local.wSecond});
    return stamp;
}

}  // namespace sys
