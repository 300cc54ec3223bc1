#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <new>

#include "CliOutput.h"
#include "Verbs.h"
#include "sys/PathSyntax.h"
#include "text/About.h"

namespace hxf {

namespace {

// "a, b and c", in the order the verbs were added.
std::string verbNames(const CLI::App& app) {
    const auto verbs = app.get_subcommands([](const CLI::App*) { return true; });
    std::string names;
    for (std::size_t i = 0; i < verbs.size(); ++i) {
        if (i > 0) {
            names += i + 1 == verbs.size() ? " and " : ", ";
        }
        names += verbs[i]->get_name();
    }
    return names;
}

}  // namespace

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
    addUnpackVerb(app, context);
    addRepackVerb(app, context);
    addListVerb(app, context);
    addVerifyVerb(app, context);
    addExtractVerb(app, context);
    addEditVerbs(app, context);
    addDiffVerb(app, context);

    // CLI11 would only say that a subcommand is required: name the word it was given.
    if (!args.empty() && !args.front().empty() && args.front().front() != '-' &&
        app.get_subcommands(
               [&args](const CLI::App* verb) { return verb->check_name(args.front()); })
            .empty()) {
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
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them backwards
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
