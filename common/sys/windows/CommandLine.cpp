/*
 * Joins arguments into one command line, quoted so that the usual C runtime rules split it into
 * the same list again.
 */
#include "CommandLine.h"

#include "Win32.h"

namespace sys::win {

std::wstring quotedArgument(const std::wstring& argument) {
    // An empty argument needs quotes too, or it would vanish.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    // One backslash before a quote becomes three: two for itself, one to escape the quote.
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(backslashes * 2, L'\\');  // they precede the closing quote
    quoted += L'"';
    return quoted;
}

std::wstring commandLineOf(const std::vector<std::string>& arguments) {
    std::wstring line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) {
            line += L' ';
        }
        line += quotedArgument(wide(argument));
    }
    return line;
}

}  // namespace sys::win
