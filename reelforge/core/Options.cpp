#include "Options.h"

#include <algorithm>

#include "Messages.h"

namespace reelforge {

namespace {

constexpr OptionSpec kOptions[] = {
    {"--help", "-h", "", "print this help and exit",
     [](Options& options, const std::string&) { options.help = true; }},
    {"--version", "", "", "print the version and exit",
     [](Options& options, const std::string&) { options.version = true; }},
};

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
    return widest + 8;
}

std::string optionLine(const OptionSpec& spec) {
    std::string line = "  ";
    line += spec.shortName.empty() ? "    " : std::string(spec.shortName) + ", ";
    line += spec.name;
    if (!spec.valueName.empty()) {
        line.append(" ").append(spec.valueName);
    }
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
    for (; argument != arguments.end() && argument->starts_with('-'); ++argument) {
        if (*argument == "--") {
            ++argument;
            break;
        }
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
            value = *++argument;
        } else {
            throw UsageError("Option " + name + " needs a value " + std::string(spec->valueName));
        }
        spec->apply(options, value);
    }
    options.operands.assign(argument, arguments.end());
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

std::string versionLine() {
    return "reelforge " REELFORGE_VERSION;
}

}  // namespace reelforge
