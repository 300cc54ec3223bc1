// Files that Windows Explorer writes into folders by itself: a folder's settings in
// desktop.ini and the thumbnail caches Thumbs.db and ehthumbs.db. Copied into in_hxf with the
// user's files, they would be flashed onto a player that has no use for them. Told by their
// content, not only their name: a file of such a name that holds something else is the
// user's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace hxf {

// How many of a file's first bytes isExplorerFile looks at, at most.
inline constexpr std::size_t kExplorerHeadSize = 4096;

// Whether `name` (a file's own name, any case) is one of those Explorer writes.
bool hasExplorerName(std::string_view name);

// `name` is the file's own name (no folder), any case; `head` its first bytes (all of a
// shorter file). desktop.ini: its text (UTF-8, or UTF-16 with its byte order mark) holds a
// line [.ShellClassInfo] or [ViewState]; Thumbs.db and ehthumbs.db: an OLE compound file.
bool isExplorerFile(std::string_view name, std::span<const std::uint8_t> head);

}  // namespace hxf
