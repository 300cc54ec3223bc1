#include "UnpackedNames.h"

namespace hxf {

std::uint64_t UnpackedNames::hashOf(std::string_view path) {
    // FNV-1a; its upper bits spread better than its lowest ones, which the tag replaces.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : path) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash ^ hash >> 29;
}

void UnpackedNames::record(std::string_view path, State state) {
    const std::uint64_t hash = hashOf(path);
    if (m_paths.find(hash) < state) {
        m_paths.set(hash, state);
    }
}

UnpackedNames::State UnpackedNames::find(std::string_view path) const {
    return static_cast<State>(m_paths.find(hashOf(path)));
}

}  // namespace hxf
