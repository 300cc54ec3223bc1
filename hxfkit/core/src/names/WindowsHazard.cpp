/*
 * Gives the first reason a name is a hazard on Windows: bytes that are not GBK, or else a step
 * that windowsNameHazard objects to. Parts are split at '/' first, so each step is judged alone.
 */
#include "hxf/names/WindowsHazard.h"

#include "hxf/names/EntryName.h"
#include "names/WindowsNames.h"

namespace hxf {

std::optional<WindowsHazard> windowsHazard(std::string_view name,
                                           const std::vector<std::string>& parts) {
    if (!gbkToUtf8(name)) {
        return WindowsHazard{true, "not valid GBK"};
    }
    for (const std::string& part : parts) {
        for (const std::string_view step : slashSteps(part)) {
            if (auto reason = names::windowsNameHazard(step)) {
                return WindowsHazard{false, std::move(*reason)};
            }
        }
    }
    return std::nullopt;
}

}  // namespace hxf
