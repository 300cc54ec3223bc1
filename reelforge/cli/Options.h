// reelforge's command line: options first, then the operands (the output path and the
// inputs). Options are recognised only before the first argument that does not begin with
// '-'; "--" ends them early, so that an output name beginning with '-' can be given. Every
// argument after them is an operand, used verbatim.
//
// A mode's flag, usage line, operands and handler are one row of the mode table (Modes.h);
// every other option is one row of the table in Options.cpp.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace reelforge {

// What a run does: the plain conversion of 320 × 240 bitmaps, or one of the modes that read,
// show or build animations.
enum class Mode { Convert, Info, Extract, Sheet, Play, Fit };

struct Options {
    bool help = false;
    bool version = false;
    Mode mode = Mode::Convert;
    // --info: JSON instead of lines.
    bool json = false;
    // --fit: crop to fill the frame instead of fitting inside it; dither to RGB565.
    bool fill = false;
    bool dither = false;
    // --play: frames a second, and 1 or 2 pixels of the window for each pixel of a frame.
    int fps = 10;
    int zoom = 1;
    // The output path, then the inputs.
    std::vector<std::string> operands;
};

struct OptionSpec {
    // "--name"; the long name is the one --help shows first.
    std::string_view name;
    // "-x", or empty.
    std::string_view shortName;
    // The value's placeholder in --help ("N" for "--fps N"), or empty for an option without a
    // value. A value is given as "--name VALUE" or "--name=VALUE".
    std::string_view valueName;
    std::string_view help;
    // Sets the option in `options`; may throw UsageError for a value it cannot take.
    void (*apply)(Options& options, const std::string& value);
    // For an option that refines one mode: that mode, and the line that refuses it elsewhere.
    Mode refines = Mode::Convert;
    std::string_view misplaced;
};

// A command line that cannot be understood; what() is the one line that says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every option, mode flags included, in the order --help lists them.
std::vector<OptionSpec> optionTable();

// Whether `argument` is one of the options ("--fit", "-h", "--fps=5").
bool namesOption(std::string_view argument);

// `arguments` are the command-line arguments after the program name. Throws UsageError.
Options parseOptions(const std::vector<std::string>& arguments);

// The usage line, what the program does, its options, its exit statuses and an example;
// each line ends in a line feed.
std::string helpText(std::string_view programPath);
// The program's name and version, then who made it and under which licence; no line
// feed after the last line.
std::string versionLine();

}  // namespace reelforge
