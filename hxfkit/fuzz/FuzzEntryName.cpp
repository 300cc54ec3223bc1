// Entry-name decoding and the path check on their own: conversions round-trip, and a name
// that passes the check never climbs out of its folder.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "hxf/names/EntryName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    if (const auto utf8 = hxf::gbkToUtf8(stored)) {
        if (hxf::utf8ToGbk(*utf8) != stored) {
            hxf::fuzz::violated("GBK does not round-trip");
        }
    }
    const std::vector<std::string> parts = hxf::decodeEntryName(stored);
    if (hxf::staysInside(parts)) {
        // Resolve the path as the system would, one step at a time.
        int depth = 0;
        std::string path;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            path += (i ? "/" : "") + parts[i];
        }
        if (!path.empty() && path.front() == '/') {
            hxf::fuzz::violated("an absolute name passed");
        }
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string_view step(path.data() + start, end - start);
            depth += step == ".." ? -1 : (step.empty() || step == "." ? 0 : 1);
            if (depth < 0) {
                hxf::fuzz::violated("a name climbed out: " + path);
            }
            start = end + 1;
        }
        // A GBK name without slashes is stored again exactly as it was read.
        if (stored.find('/') == std::string_view::npos && hxf::gbkToUtf8(stored) &&
            hxf::encodeEntryName(path) != stored) {
            hxf::fuzz::violated("a name does not round-trip: " + path);
        }
    }
    return 0;
}
