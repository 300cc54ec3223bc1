// The picture libraries' own messages ("qt.gui.imageio: …", libtiff's "TIFFReadDirectory:
// Warning, …") would reach standard error beside a program's one line. They are routed to
// the program instead, which keeps the last one and prints none.
#pragma once

#include <string>

namespace pictures {

// Installs the route; later calls change nothing. Each program calls it first thing.
void keepLibraryMessages();
// The last message a library sent since the route was installed, or "".
std::string lastLibraryMessage();

}  // namespace pictures
