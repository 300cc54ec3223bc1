// The files an unpack has met, by their path below the output folder: whether the image
// holds one there and whether this job wrote it. Only a 64-bit hash of each path is kept
// (its two low bits hold the state), so memory grows by 8 bytes a name, less than a table
// three quarters full of them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace hxf {

class UnpackedNames {
public:
    enum State : std::uint64_t { kUnknown = 0, kInImage = 1, kWritten = 2 };

    // `path` is below the output folder, '/' between its names. A state never goes back:
    // a path written once stays written.
    void record(std::string_view path, State state);
    State find(std::string_view path) const;

private:
    static std::uint64_t hashOf(std::string_view path);
    State findHash(std::uint64_t hash) const;
    void insert(std::uint64_t hash, State state);

    std::vector<std::uint64_t> m_slots = std::vector<std::uint64_t>(256, 0);
    std::size_t m_used = 0;
};

}  // namespace hxf
