#include "Messages.h"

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

std::string errorLine(std::string_view className, std::string_view message) {
    return joined(className, ": ", message);
}

}  // namespace reelforge
