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

    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them backwards
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return app.exit(error, out, err) == 0 ? kExitOk : kExitUsage;
    }
    return context.status;
}

}  // namespace hxf
