/*
 * Builds message lines as strings and prints nothing itself. Simple lines are put together from
 * three pieces by joined; the refusal and stop lines are assembled in place and pass the output
 * name through escapedName, so a control byte in it cannot break the line.
 */
#include "Messages.h"
#include "text/Escaping.h"

namespace reelforge {

namespace {

// Reserving the summed length first lets the three appends run without growing the string again.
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
    // Anything but Picture is worded as an input, so a third Refusal value would need its own
    // branch here.
    const std::string_view what =
        refusal == Refusal::Picture ? " is a picture" : " is one of the inputs";
    return "Not writing " + escapedName(output) + ": it" + std::string(what) +
           " and would be replaced; the output file comes first: reelforge OUT.ani A.bmp "
           "[B.bmp ...]";
}

std::string stoppedLine(std::string_view signalName, std::string_view output, StopOutcome outcome) {
    std::string line = "Stopped by " + std::string(signalName) + "; ";
    // Each outcome returns its own ending: SIGTERM with NothingWritten gives "Stopped by SIGTERM;
    // nothing was written". The return after the switch is met only by a value outside the enum.
    switch (outcome) {
        case StopOutcome::NothingWritten:
            return line + "nothing was written";
        case StopOutcome::Removed:
            return line + "the unfinished animation was removed, " + escapedName(output) +
                   " is as it was";
        case StopOutcome::CutShort:
            return line + escapedName(output) + " was written directly and ends early";
    }
    return line;
}

std::string escapedName(std::string_view name) {
    // As hxfkit shows names, with the upper-case hex digits reelforge's lines have always had.
    return escaping::shownLine(name, escaping::HexDigits::Upper);
}

}  // namespace reelforge
