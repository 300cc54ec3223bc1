#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <new>

#include "CliOutput.h"
#include "Verbs.h"
#include "sys/FileStatus.h"
#include "sys/PathSyntax.h"
#include "sys/Wildcards.h"
#include "text/About.h"
#include "text/Listed.h"

namespace hxf {

namespace {

// "a, b and c", in the order the verbs were added.
std::string verbNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* verb : app.get_subcommands([](const CLI::App*) { return true; })) {
        names.push_back(verb->get_name());
    }
    return text::listed(names);
}

void addVerbs(CLI::App& app, VerbContext& context) {
    addUnpackVerb(app, context);
    addRepackVerb(app, context);
    addListVerb(app, context);
    addVerifyVerb(app, context);
    addExtractVerb(app, context);
    addEditVerbs(app, context);
    addDiffVerb(app, context);
    addOpenVerb(app, context);
}

bool isVerb(const CLI::App& app, const std::string& word) {
    return !app.get_subcommands([&word](const CLI::App* verb) { return verb->check_name(word); })
                .empty();
}

// Whether the option `argument` of `verb` takes the argument after it as its value: "-C DIR"
// does, "-Cwork", "--directory=work" and a flag do not.
bool takesNextArgument(const CLI::App& verb, const std::string& argument) {
    if (argument.find('=') != std::string::npos || (argument.size() > 2 && argument[1] != '-')) {
        return false;
    }
    const CLI::Option* option = verb.get_option_no_throw(argument);
    return option != nullptr && option->get_items_expected_min() > 0;
}

// `args` with the wildcards of the image of unpack, list and verify expanded (sys/Wildcards.h):
// the verbs that read one image each. Options and their values stay as typed, and so does
// every argument of the other verbs (entry names, files, targets, folders).
std::vector<std::string> withImageWildcards(const CLI::App& app,
                                            const std::vector<std::string>& args) {
    if (args.empty() ||
        (args.front() != "unpack" && args.front() != "list" && args.front() != "verify")) {
        return args;
    }
    const CLI::App& verb = *app.get_subcommand(args.front());
    std::vector<std::string> expanded{args.front()};
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            optionsEnded = argument == "--";
            expanded.push_back(argument);
            if (!optionsEnded && takesNextArgument(verb, argument) && i + 1 < args.size()) {
                expanded.push_back(args[++i]);
            }
            continue;
        }
        for (std::string& match : sys::expandWildcards({argument})) {
            expanded.push_back(std::move(match));
        }
    }
    return expanded;
}

}  // namespace

bool areOnlyFiles(const std::vector<std::string>& args) {
    // The verbs for their names alone: nothing runs, so their streams are never written.
    CLI::App app;
    VerbContext context{std::cout, std::cerr};
    addVerbs(app, context);
    return !args.empty() && !isVerb(app, args.front()) &&
           std::all_of(args.begin(), args.end(), [](const std::string& path) {
               const auto status = sys::statusOf(path);
               return status && status->kind == sys::FileKind::Regular;
           });
}

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "hxfkit: take HXF firmware images apart and build them again.\n"
        "Without arguments, hxfkit opens its window.",
        "hxfkit"};
    app.set_version_flag("--version", std::string("hxfkit ") + HXFKIT_VERSION + "\n" +
                                          about::kCopyright + "\n" + about::kLicence);
    app.require_subcommand(1);
    // main() takes --window before the command line is read; it is listed for --help.
    const std::string windowHelp =
        "[IMAGE...]: open the window and start an unpack of each IMAGE, as if chosen\n"
        "in its open dialog (only as the first argument)";
    app.add_flag("--window", windowHelp);
    app.footer(
        "Exit status: 0 when the job did all it was asked, 1 when a file or the image failed,\n"
        "2 for a usage error. Run hxfkit VERB --help for one verb.");

    VerbContext context{out, err};
    addVerbs(app, context);

    // CLI11 would only say that a subcommand is required: name the word it was given.
    if (!args.empty() && !args.front().empty() && args.front().front() != '-' &&
        !isVerb(app, args.front())) {
        std::string message =
            "unknown verb \"" + args.front() + "\"; the verbs are " + verbNames(app);
        if (args.size() == 1) {
            const std::string word = sys::shellWord(args.front());
            message += ". To unpack an image: hxfkit unpack " + word +
                       ", or in the window: hxfkit --window " + word;
        }
        printError(err, message);
        err << "Run hxfkit --help for every verb, with examples.\n";
        return kExitUsage;
    }
    const std::vector<std::string> expanded = withImageWildcards(app, args);
    // CLI11 takes them backwards.
    std::vector<std::string> reversed(expanded.rbegin(), expanded.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        if (app.exit(error, out, err) != 0) {
            return kExitUsage;
        }
        // --help or --version: their text is all that was asked for.
        const Outcome written = outcomeOf([&out] { checkOutput(out, true); });
        if (!written.isDone()) {
            printOutcome(err, written);
            return kExitFailed;
        }
        return kExitOk;
    } catch (const std::bad_alloc&) {
        // The system gave no more memory: say so rather than end without a verdict.
        printError(err, kOutOfMemory);
        return kExitFailed;
    } catch (const std::exception& error) {
        // Such as a thread the system would not start: a line, never an end without one.
        printError(err, std::string("the job could not run: ") + error.what());
        return kExitFailed;
    }
    return context.status;
}

}  // namespace hxf
