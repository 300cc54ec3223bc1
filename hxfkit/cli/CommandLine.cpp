#include "CommandLine.h"

#include <CLI/CLI.hpp>

#include "Verbs.h"

namespace hxf {

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "hxfkit: take HXF firmware images apart and build them again.\n"
        "Without arguments, hxfkit opens its window.",
        "hxfkit"};
    app.set_version_flag("--version", std::string("hxfkit ") + HXFKIT_VERSION);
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

    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them backwards
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return app.exit(error, out, err) == 0 ? kExitOk : kExitUsage;
    }
    return context.status;
}

}  // namespace hxf
