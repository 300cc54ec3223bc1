/*
 * Turns the argument list into an Options value and produces the usage texts. kOptions drives both
 * jobs: parseOptions looks up each leading option there and runs its handler on the Options being
 * filled, and helpText prints one line per row, so a new row is parsed and listed at once.
 * Handlers judge a single option, with setMode and numberIn throwing UsageError for a clashing
 * mode or a bad number. Pairings are judged by checkCombination after the last option, so a mode
 * and its refinements may come in either order.
 */
#include "Options.h"

#include <algorithm>
#include <charconv>

#include "Messages.h"

namespace reelforge {

namespace {

// Mode::Convert stands for no mode chosen yet. Giving the same mode twice passes, while --info
// after --play throws, since the mode is then Play, neither Convert nor Info.
void setMode(Options& options, Mode mode, std::string_view name) {
    if (options.mode != Mode::Convert && options.mode != mode) {
        throw UsageError("Option " + std::string(name) +
                         " cannot be combined with another of --info, --extract, --sheet, "
                         "--play and --fit");
    }
    options.mode = mode;
}

// The whole value must be one decimal number in the range, both ends included. from_chars skips no
// blanks and takes no plus sign, and it reports an empty or overflowing value through error;
// comparing end with the value's end turns away 10x, where it would stop after 10.
int numberIn(const std::string& value, int low, int high, std::string_view name) {
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < low ||
        number > high) {
        throw UsageError("Option " + std::string(name) + " takes a whole number from " +
                         std::to_string(low) + " to " + std::to_string(high) + ", not " +
                         escapedName(value));
    }
    return number;
}

constexpr OptionSpec kOptions[] = {
    {"--help", "-h", "", "print this help and exit",
     [](Options& options, const std::string&) { options.help = true; }},
    {"--version", "", "", "print the version and exit",
     [](Options& options, const std::string&) { options.version = true; }},
    {"--info", "", "", "FILE.ani: show its header and check it",
     [](Options& options, const std::string&) { setMode(options, Mode::Info, "--info"); }},
    {"--json", "", "", "with --info: one JSON document for scripts",
     [](Options& options, const std::string&) { options.json = true; }},
    {"--extract", "", "", "FILE.ani DIR: every frame as DIR/frame_0001.png, ...",
     [](Options& options, const std::string&) { setMode(options, Mode::Extract, "--extract"); }},
    {"--sheet", "", "", "FILE.ani OUT.png: all frames, numbered, in one picture",
     [](Options& options, const std::string&) { setMode(options, Mode::Sheet, "--sheet"); }},
    {"--play", "", "", "FILE.ani: show the animation in a window",
     [](Options& options, const std::string&) { setMode(options, Mode::Play, "--play"); }},
    {"--fps", "", "N", "with --play: frames a second (default 10)",
     [](Options& options, const std::string& value) {
         options.fps = numberIn(value, 1, 100, "--fps");
         // Noted apart from the number, because --fps 10 would otherwise look the same as no --fps
         // at all.
         options.playSet = true;
     }},
    {"--zoom", "", "N", "with --play: 2 shows every pixel twice as large (default 1)",
     [](Options& options, const std::string& value) {
         options.zoom = numberIn(value, 1, 2, "--zoom");
         options.playSet = true;
     }},
    {"--fit", "", "", "OUT.ani INPUT...: frames from any picture, GIF or folder of them",
     [](Options& options, const std::string&) { setMode(options, Mode::Fit, "--fit"); }},
    {"--fill", "", "", "with --fit: crop to fill 320 x 240 rather than fit inside it",
     [](Options& options, const std::string&) { options.fill = true; }},
    {"--dither", "", "", "with --fit: spread the rounding, so gradients do not band",
     [](Options& options, const std::string&) { options.dither = true; }},
};

// An option that refines a mode goes with that mode only.
void checkCombination(const Options& options) {
    const std::pair<bool, std::string_view> refinements[] = {
        {options.json && options.mode != Mode::Info, "Option --json goes with --info"},
        {options.fill && options.mode != Mode::Fit, "Option --fill goes with --fit"},
        {options.dither && options.mode != Mode::Fit, "Option --dither goes with --fit"},
        {options.playSet && options.mode != Mode::Play, "Options --fps and --zoom go with --play"},
    };
    for (const auto& [misplaced, line] : refinements) {
        if (misplaced) {
            throw UsageError(std::string(line));
        }
    }
}

// Names match whole, with no abbreviations. An empty name would match the first row without a
// short name; parseOptions never passes one, as its names start with a dash.
const OptionSpec* findOption(std::string_view name) {
    const auto found = std::find_if(
        std::begin(kOptions), std::end(kOptions),
        [name](const OptionSpec& spec) { return spec.name == name || spec.shortName == name; });
    return found == std::end(kOptions) ? nullptr : found;
}

// The column of --help in which the options' help texts start.
std::size_t helpColumn() {
    std::size_t widest = 0;
    for (const OptionSpec& spec : kOptions) {
        widest = std::max(widest, spec.name.size() + spec.valueName.size() + 1);
    }
    // The 8 is two blanks of indent, four for the short name and a gap of two. The widest is 10,
    // from --version (9 + 0 + 1), so the help starts after 18 characters.
    return widest + 8;
}

std::string optionLine(const OptionSpec& spec) {
    std::string line = "  ";
    line += spec.shortName.empty() ? "    " : std::string(spec.shortName) + ", ";
    line += spec.name;
    if (!spec.valueName.empty()) {
        line.append(" ").append(spec.valueName);
    }
    // resize would cut a line longer than the column, so the size plus one is the floor and a
    // blank always stays before the help.
    line.resize(std::max(helpColumn(), line.size() + 1), ' ');
    return line.append(spec.help).append("\n");
}

}  // namespace

std::span<const OptionSpec> optionTable() {
    return kOptions;
}

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    auto argument = arguments.begin();
    // The first argument without a leading dash ends the options; what follows it is an operand
    // even if it starts with one.
    for (; argument != arguments.end() && argument->starts_with('-'); ++argument) {
        if (*argument == "--") {
            ++argument;
            break;
        }
        // Only a long option is split at the equals sign: --fps=20 gives --fps and 20, while -h=1
        // is looked up whole and is unknown. Without a sign, equals is npos and substr takes the
        // whole argument.
        const std::size_t equals =
            argument->starts_with("--") ? argument->find('=') : std::string::npos;
        const std::string name = argument->substr(0, equals);
        const OptionSpec* spec = findOption(name);
        if (spec == nullptr) {
            throw UsageError("Unknown option " + escapedName(*argument) +
                             ", reelforge --help lists the options");
        }
        std::string value;
        if (spec->valueName.empty()) {
            if (equals != std::string::npos) {
                throw UsageError("Option " + name + " takes no value");
            }
        } else if (equals != std::string::npos) {
            value = argument->substr(equals + 1);
        } else if (argument + 1 != arguments.end()) {
            // The next argument is taken whatever it looks like, and stepping the iterator here
            // keeps the loop from reading it again as an option. In --fps --play the value is
            // --play, which numberIn refuses.
            value = *++argument;
        } else {
            throw UsageError("Option " + name + " needs a value " + std::string(spec->valueName));
        }
        spec->apply(options, value);
    }
    options.operands.assign(argument, arguments.end());
    checkCombination(options);
    return options;
}

std::string helpText(std::string_view programPath) {
    std::string text = usageLine(programPath) + "\n";
    text +=
        "Turns BMP files of exactly 320 x 240 pixels into one ANI1 animation of RGB565 frames:\n"
        "each bitmap becomes one frame, in the order given. The output file comes first; it\n"
        "never replaces a picture or an input. Options go before the output file; \"--\" ends\n"
        "them, and a file named with a leading '-' can also be given as ./-name.\n"
        "Options:\n";
    for (const OptionSpec& spec : kOptions) {
        text += optionLine(spec);
    }
    text +=
        "Exit status: 0 when the animation was written, 1 when a bitmap or a file operation\n"
        "failed, 2 for a usage error.\n"
        "Example: reelforge boot.ani frame_00.bmp frame_01.bmp frame_02.bmp\n";
    return text;
}

std::string modeUsageLine(Mode mode) {
    switch (mode) {
        case Mode::Info:
            return "Usage: reelforge --info [--json] FILE.ani";
        case Mode::Extract:
            return "Usage: reelforge --extract FILE.ani DIR";
        case Mode::Sheet:
            return "Usage: reelforge --sheet FILE.ani OUT.png";
        case Mode::Play:
            return "Usage: reelforge --play [--fps N] [--zoom 2] FILE.ani";
        case Mode::Fit:
            return "Usage: reelforge --fit [--fill] [--dither] OUT.ani INPUT...";
        case Mode::Convert:
            // Leaves the switch for the plain usage line below, which also serves a value that
            // matches no case.
            break;
    }
    return "Usage: reelforge OUT.ani A.bmp [B.bmp ...]";
}

std::string versionLine() {
    // Adjacent literals are joined at compile time, so REELFORGE_VERSION must expand to a string
    // literal.
    return "reelforge " REELFORGE_VERSION;
}

}  // namespace reelforge
