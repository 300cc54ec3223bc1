// A command line as Windows programs take it apart (CommandLineToArgvW and the C runtime's
// rules), for starting a program with given arguments.
#pragma once

#include <string>
#include <vector>

namespace sys::win {

// One argument, quoted where it must be: in double quotes when empty or holding a space, a
// tab or a quote; a quote inside escaped by a backslash, and backslashes doubled only before
// a quote (the closing one included).
std::wstring quotedArgument(const std::wstring& argument);
// The UTF-8 arguments, each quoted, joined by spaces.
std::wstring commandLineOf(const std::vector<std::string>& arguments);

}  // namespace sys::win
