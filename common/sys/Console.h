// The program's arguments and standard streams as UTF-8, whatever the system's own forms.
#pragma once

#include <string>
#include <vector>

namespace sys {

// The arguments, the program's name first, as UTF-8. Where the system keeps them in another
// form (UTF-16 on Windows), they are taken from there, so that no name depends on a code page.
std::vector<std::string> programArguments(int argc, char** argv);

// Makes std::cout, std::cerr and std::clog write the program's UTF-8 text as the system shows
// it: the bytes themselves to a file or a pipe, and, where a console takes another form
// (UTF-16 on Windows), that form. A write that fails makes the stream fail (errno says why). Called
// once, first, but after std::ios::sync_with_stdio(false), which puts buffers of its own in place.
void useConsoleStreams();

}  // namespace sys
