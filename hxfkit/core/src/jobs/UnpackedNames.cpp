/*
 * Reduces a path to a 64-bit hash, with ASCII case folded first if asked, and keeps the path's
 * state as the tag of that hash.
 */
#include "UnpackedNames.h"

#include <string>

#include "hxf/names/NameHashes.h"

namespace hxf {

namespace {

std::string asciiFolded(std::string_view path) {
    std::string folded(path);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return folded;
}

}  // namespace

std::uint64_t UnpackedNames::hashOf(std::string_view path) const {
    // FNV-1a's upper bits spread better than its lowest ones, which the tag replaces.
    const std::uint64_t hash =
        m_foldCase ? NameHashes::hashOf(asciiFolded(path)) : NameHashes::hashOf(path);
    return hash ^ hash >> 29;
}

void UnpackedNames::record(std::string_view path, State state) {
    const std::uint64_t hash = hashOf(path);
    // States compare by value, so only a higher one is stored: kInImage after kWritten asks 2 < 1
    // and changes nothing.
    if (m_paths.find(hash) < state) {
        m_paths.set(hash, state);
    }
}

UnpackedNames::State UnpackedNames::find(std::string_view path) const {
    return static_cast<State>(m_paths.find(hashOf(path)));
}

}  // namespace hxf
