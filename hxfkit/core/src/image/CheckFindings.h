// The entries one check of verify finds: all of them counted, the first few listed, so that
// memory stays bounded for any image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hxf {

// Each check lists this many entries at most; the rest are only counted.
inline constexpr std::size_t kListed = 10;

struct Findings {
    std::uint64_t count = 0;
    std::vector<std::string> listed;

    void add(std::string line) {
        if (++count <= kListed) {
            listed.push_back(std::move(line));
        }
    }
    std::vector<std::string> details() const {
        std::vector<std::string> lines = listed;
        if (count > listed.size()) {
            lines.push_back("and " + std::to_string(count - listed.size()) + " more");
        }
        return lines;
    }
};

}  // namespace hxf
