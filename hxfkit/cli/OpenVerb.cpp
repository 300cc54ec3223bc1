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
        "Open each IMAGE in a workbench window: its tree, the kind of each entry, its verdict\n"
        "and its contents, read-only. Without IMAGE, an empty workbench.");
    auto images = std::make_shared<std::vector<std::string>>();
    verb->add_option("IMAGE", *images, "HXF images to open");
    verb->footer("Example: hxfkit open fw.hxf");
    verb->callback([images, &context] {
        context.status = handOverToWorkbench(sys::expandWildcards(*images), context.err);
    });
}

}  // namespace hxf
