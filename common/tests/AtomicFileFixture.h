// What the atomic file's tests share: sample bytes, the usual options, and a whole write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sys/AtomicFile.h"

namespace sys::test {

using Bytes = std::vector<std::uint8_t>;

inline const Bytes kNew{'n', 'e', 'w'};
inline const Bytes kOld{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};

inline const AtomicFile::Options kDirectly{.notRegular = AtomicFile::NotRegular::WriteDirectly};
inline const AtomicFile::Options kLocked{
    .notRegular = AtomicFile::NotRegular::Refuse, .lockFolder = true, .noun = "image"};

// Writes `bytes` through an atomic file at `path` and puts it in place.
inline void writeAndCommit(const std::string& path, const Bytes& bytes,
                           const AtomicFile::Options& options = kDirectly) {
    AtomicFile file(path, options);
    file.file().writeAll(bytes.data(), bytes.size());
    file.commit();
}

}  // namespace sys::test
