/*
 * Builds the program's message lines as strings and prints nothing itself. The fixed wordings go
 * through joined, while the lines about an output file pass its name through escapedName. The
 * usage, load failure and size failure lines insert their argument exactly as given, so any
 * escaping there is up to the caller.
 */
#include "Messages.h"

#include <cstdio>

namespace reelforge {

namespace {

std::string joined(std::string_view head, std::string_view middle, std::string_view tail) {
    std::string line;
    line.reserve(head.size() + middle.size() + tail.size());
    line.append(head).append(middle).append(tail);
    return line;
}

}  // namespace

std::string usageLine(std::string_view programPath) {
    return joined("Usage: ", programPath, " Outputfile.ani Image1.bmp [Image2.bmp]..[Image12.bmp]");
}

std::string loadFailureLine(std::string_view argument) {
    return joined("Error Loading Image ", argument, ", Image must be a bitmap !");
}

std::string sizeFailureLine(std::string_view argument) {
    return joined("Wrong image dimensions for ", argument, ", image must be 320x240");
}

std::string optionsFirstLine() {
    return "Options come before OUT.ani: reelforge --fit OUT.ani INPUT...";
}

std::string errorLine(std::string_view className, std::string_view message) {
    return joined(className, ": ", message);
}

std::string refusalLine(std::string_view output, Refusal refusal) {
    const std::string_view what =
        refusal == Refusal::Picture ? " is a picture" : " is one of the inputs";
    return "Not writing " + escapedName(output) + ": it" + std::string(what) +
           " and would be replaced; the output file comes first: reelforge OUT.ani A.bmp "
           "[B.bmp ...]";
}

std::string stoppedLine(std::string_view signalName, std::string_view output, StopOutcome outcome) {
    std::string line = "Stopped by " + std::string(signalName) + "; ";
    switch (outcome) {
        case StopOutcome::NothingWritten:
            return line + "nothing was written";
        case StopOutcome::Removed:
            return line + "the unfinished animation was removed, " + escapedName(output) +
                   " is as it was";
        case StopOutcome::CutShort:
            return line + escapedName(output) + " was written directly and ends early";
    }
    // Reached only with a value outside the enumerators, as each named outcome returns inside the
    // switch.
    return line;
}

std::string escapedName(std::string_view name) {
    std::string escaped;
    escaped.reserve(name.size());
    for (const char c : name) {
        // Where plain char is signed, a byte such as 0xC3 would be negative, fall below 0x20 and
        // be escaped; as unsigned it passes, which leaves UTF-8 names readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two hex digits and the null: a line feed becomes
            // \x0A.
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            escaped += code;
        } else {
            // A backslash is kept as it is, so the result is for reading and cannot be reliably
            // turned back.
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace reelforge
