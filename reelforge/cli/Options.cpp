#include "Options.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "Messages.h"
#include "Modes.h"
#include "PictureModes.h"
#include "text/About.h"

namespace reelforge {

namespace {

// Reads the whole of `value` as a decimal number within `low` to `high`, both included, or throws
// a `UsageError` that names the option.
int numberIn(const std::string& value, int low, int high, std::string_view name) {
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Each test catches a different input: an empty, non-numeric or overflowing value sets
    // `error`, "10x" stops before its end, and "0" for `--fps` is read well but lies below 1.
    if (error != std::errc() || end != value.data() + value.size() || number < low ||
        number > high) {
        throw UsageError("Option " + std::string(name) + " takes a whole number from " +
                         std::to_string(low) + " to " + std::to_string(high) + ", not " +
                         escapedName(value));
    }
    return number;
}

// Stands in the rows of mode flags, whose effect comes from `setMode` instead; `parseOptions`
// calls `apply` on every row, so it cannot be null.
void ignoreValue(Options&, const std::string&) {}

// These rows go with any mode: `checkCombination` looks only at `kRefinements`, so the
// `Mode::Convert` here restricts nothing.
constexpr OptionSpec kGeneral[] = {
    {"--help", "-h", "", "print this help and exit",
     [](Options& options, const std::string&) { options.help = true; }, Mode::Convert, ""},
    {"--version", "", "", "print the version and exit",
     [](Options& options, const std::string&) { options.version = true; }, Mode::Convert, ""},
};

// The options that refine one mode, in the order they are checked; --help lists each after
// its mode's flag.
constexpr OptionSpec kRefinements[] = {
    {"--json", "", "", "with --info: one JSON document for scripts",
     [](Options& options, const std::string&) { options.json = true; }, Mode::Info,
     "Option --json goes with --info"},
    {"--fill", "", "", "with --fit: crop to fill 320 x 240 rather than fit inside it",
     [](Options& options, const std::string&) { options.fill = true; }, Mode::Fit,
     "Option --fill goes with --fit"},
    {"--dither", "", "", "with --fit: spread the rounding, so gradients do not band",
     [](Options& options, const std::string&) { options.dither = true; }, Mode::Fit,
     "Option --dither goes with --fit"},
    {"--fps", "", "N", "with --play: frames a second (default 10)",
     [](Options& options, const std::string& value) {
         options.fps = numberIn(value, 1, 100, "--fps");
     },
     Mode::Play, "Options --fps and --zoom go with --play"},
    {"--zoom", "", "N", "with --play: 2 shows every pixel twice as large (default 1)",
     [](Options& options, const std::string& value) {
         options.zoom = numberIn(value, 1, 2, "--zoom");
     },
     Mode::Play, "Options --fps and --zoom go with --play"},
};

void setMode(Options& options, const ModeSpec& spec) {
    // `Mode::Convert` means that no mode flag has been seen yet. Repeating a flag is accepted,
    // while "--info --play" is refused with a message that names `--play`, the later one.
    if (options.mode != Mode::Convert && options.mode != spec.mode) {
        throw UsageError("Option " + std::string(spec.flag) +
                         " cannot be combined with another of --info, --extract, --sheet, "
                         "--play and --fit");
    }
    options.mode = spec.mode;
}

std::optional<OptionSpec> findOption(const std::vector<OptionSpec>& table, std::string_view name) {
    for (const OptionSpec& spec : table) {
        if (spec.name == name || spec.shortName == name) {
            return spec;
        }
    }
    return std::nullopt;
}

const ModeSpec* findMode(std::string_view flag) {
    for (const ModeSpec& spec : modeTable()) {
        // The plain conversion's row has an empty flag and must not be found by one.
        if (!spec.flag.empty() && spec.flag == flag) {
            return &spec;
        }
    }
    return nullptr;
}

// An option that refines a mode goes with that mode only; the first in the table that does
// not is told.
void checkCombination(const Options& options, const std::vector<OptionSpec>& given) {
    for (const OptionSpec& refinement : kRefinements) {
        // Compared by long name, which is the same in the table's copy of the row and in
        // `kRefinements`.
        const bool isGiven = std::any_of(given.begin(), given.end(), [&](const OptionSpec& spec) {
            return spec.name == refinement.name;
        });
        if (isGiven && options.mode != refinement.refines) {
            throw UsageError(std::string(refinement.misplaced));
        }
    }
}

// The column of --help in which the options' help texts start.
std::size_t helpColumn(const std::vector<OptionSpec>& table) {
    std::size_t widest = 0;
    for (const OptionSpec& spec : table) {
        // The 1 is the space between the name and its value; it is counted for options without a
        // value too.
        widest = std::max(widest, spec.name.size() + spec.valueName.size() + 1);
    }
    // Six characters stand before each name, and two more keep a gap. The widest name,
    // "--version", gives 9 + 1 = 10, so the texts start after 18 characters.
    return widest + 8;
}

std::string optionLine(const OptionSpec& spec, std::size_t column) {
    std::string line = "  ";
    // Both forms take four characters when the short name has two, as "-h" does, so that the long
    // names line up.
    line += spec.shortName.empty() ? "    " : std::string(spec.shortName) + ", ";
    line += spec.name;
    if (!spec.valueName.empty()) {
        line.append(" ").append(spec.valueName);
    }
    // Pads to the column. The `size() + 1` keeps one space before the text and prevents a longer
    // line from being cut.
    line.resize(std::max(column, line.size() + 1), ' ');
    return line.append(spec.help).append("\n");
}

// `text` in lines of at most 88 characters, broken at spaces.
std::string wrapped(const std::string& text) {
    constexpr std::size_t kWidth = 88;
    std::string lines;
    std::size_t lineStart = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(' ', from);
        end = end == std::string::npos ? text.size() : end;
        // Positions are offsets in `text`, and the space after a word is not counted. With a line
        // started at 0, a word from 83 to 90 goes to the next line, as 90 exceeds 88. A word
        // longer than the width stays whole: at the start of a line there is nothing to break
        // before.
        if (end - lineStart > kWidth && from > lineStart) {
            // The last character is the space appended after the previous word, so the break
            // replaces it and leaves no trailing space.
            lines.back() = '\n';
            lineStart = from;
        }
        lines.append(text, from, end - from).append(" ");
        from = end + 1;
    }
    // The final word's space becomes the closing line feed in the same way.
    lines.back() = '\n';
    return lines;
}

}  // namespace

// Builds a fresh table at each call. The rows are copies, but their string views point to
// literals, so they may outlive the table.
std::vector<OptionSpec> optionTable() {
    std::vector<OptionSpec> table(std::begin(kGeneral), std::end(kGeneral));
    for (const ModeSpec& mode : modeTable()) {
        if (mode.flag.empty()) {
            continue;
        }
        // `Mode::Convert` is only a filler here, since mode flags are never checked as
        // refinements.
        table.push_back({mode.flag, "", "", mode.help, ignoreValue, Mode::Convert, ""});
        for (const OptionSpec& refinement : kRefinements) {
            if (refinement.refines == mode.mode) {
                table.push_back(refinement);
            }
        }
    }
    return table;
}

bool namesOption(std::string_view argument) {
    const std::size_t equals =
        argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
    // Only the name is looked at, so "--fps=abc" counts as an option too. Without an '=', `substr`
    // gets `npos` and keeps the whole argument.
    return findOption(optionTable(), argument.substr(0, equals)).has_value();
}

Options parseOptions(const std::vector<std::string>& arguments) {
    const std::vector<OptionSpec> table = optionTable();
    Options options;
    std::vector<OptionSpec> given;
    auto argument = arguments.begin();
    for (; argument != arguments.end() && argument->starts_with('-'); ++argument) {
        if (*argument == "--") {
            // Steps past the "--" itself, so that it does not become the first operand.
            ++argument;
            break;
        }
        // Only long options are split at '=': "--fps=5" gives the name "--fps" and the value "5",
        // while "-h=1" is looked up whole and refused.
        const std::size_t equals =
            argument->starts_with("--") ? argument->find('=') : std::string::npos;
        const std::string name = argument->substr(0, equals);
        const std::optional<OptionSpec> spec = findOption(table, name);
        if (!spec) {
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
            // Takes the next argument whatever it looks like and moves the loop past it: in "--fps
            // --json" the value is "--json", which `numberIn` then refuses.
            value = *++argument;
        } else {
            throw UsageError("Option " + name + " needs a value " + std::string(spec->valueName));
        }
        // Looked up by the row's long name, not by what was typed.
        if (const ModeSpec* mode = findMode(spec->name)) {
            setMode(options, *mode);
        }
        // Options apply in the order given, so of two `--fps` the later wins.
        spec->apply(options, value);
        given.push_back(*spec);
    }
    options.operands.assign(argument, arguments.end());
    // Left until all options are read, because a refinement may come before its mode: "--json
    // --info" is as good as "--info --json".
    checkCombination(options, given);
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
    // The same table that parsing uses, so the help lists exactly the options that are accepted.
    const std::vector<OptionSpec> table = optionTable();
    const std::size_t column = helpColumn(table);
    for (const OptionSpec& spec : table) {
        text += optionLine(spec, column);
    }
    text += wrapped(pictureModesNote());
    text +=
        "Exit status: 0 when the animation was written, 1 when a bitmap or a file operation\n"
        "failed, 2 for a usage error.\n"
        "Example: reelforge boot.ani frame_00.bmp frame_01.bmp frame_02.bmp\n";
    return text;
}

std::string versionLine() {
    return std::string("reelforge " REELFORGE_VERSION "\n") + about::kCopyright + "\n" +
           about::kLicence;
}

}  // namespace reelforge
