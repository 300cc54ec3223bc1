/*
 * Writes the current local time as fifteen characters: eight for the date, a dash and six for the
 * time.
 */
#include "../Clock.h"

#include <ctime>

namespace sys {

std::string localTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

}  // namespace sys
