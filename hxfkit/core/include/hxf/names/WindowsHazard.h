// Why an entry cannot be unpacked where file names follow the Windows rules: its name is
// not GBK (so no Windows file name can hold it), or one of its parts is a device name or a
// name Windows would change or refuse (names/WindowsNames.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hxf {

struct WindowsHazard {
    bool notGbk = false;
    // "not valid GBK", or the part's hazard: "a device name", "ends in a dot", "holds ':'"...
    std::string reason;
};

// `name` as stored up to its first zero byte, `parts` as decodeEntryName gives them. A '/'
// in a part separates folders on Windows, so each piece between them is looked at.
std::optional<WindowsHazard> windowsHazard(std::string_view name,
                                           const std::vector<std::string>& parts);

}  // namespace hxf
