// hxfkit open IMAGE...: the workbench, which shows what each image holds, read-only. The
// command line loads no Qt: the verb hands the process over to the window program.
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Verbs.h"
#include "WindowHandOff.h"
#include "sys/Wildcards.h"

namespace hxf {

void addOpenVerb(CLI::App& app, VerbContext& context) {
    CLI::App* verb = app.add_subcommand(
        "open",
        // One line: the list of verbs in --help is read by the shell's completion.
        "Show what each IMAGE holds in a workbench window, read-only (Linux).");
    verb->footer(
        "The workbench shows the image's tree, each entry's kind, the verdict and an entry's\n"
        "content; without IMAGE it opens empty. Example: hxfkit open fw.hxf");
    auto images = std::make_shared<std::vector<std::string>>();
    verb->add_option("IMAGE", *images, "HXF images to open");
    verb->callback([images, &context] {
        context.status = handOverToWorkbench(sys::expandWildcards(*images), context.err);
    });
}

}  // namespace hxf
