#include "CommandLine.h"
#include "ProgressBar.h"
#include "TPackage.h"
#include "Verbs.h"
#include "WorkerRun.h"

namespace hxf {

namespace {

int repack(const std::string& target, VerbContext& context) {
    installStreams(context.out, context.err);
    const WorkerProgress progress(context.out, context.err);
    TPackage worker;
    worker.FileName = target;
    const bool ended = runWorker(worker, context.err);
    context.out.flush();
    endIfStopped(context.out, context.err);
    return ended && worker.succeeded() ? kExitOk : kExitFailed;
}

}  // namespace

void addRepackVerb(CLI::App& app, VerbContext& context) {
    auto target = std::make_shared<std::string>();
    CLI::App* verb =
        app.add_subcommand("repack", "Build the image TARGET from the folder in_hxf beside it.");
    verb->add_option("TARGET", *target, "the HXF image to write (replaced when complete)")
        ->required();
    verb->footer(
        "Example: hxfkit repack firmware/update.hxf   (packs firmware/in_hxf/...)\n"
        "The new image replaces TARGET only once every file below in_hxf is in it; a failed\n"
        "job, or one with no file to pack, leaves TARGET as it was. A link as TARGET stays and\n"
        "the file it points to is replaced; a folder, device, FIFO or socket is refused.\n"
        "Exit status: 0 when every file was packed and the image was written; 1 otherwise.");
    verb->callback([target, &context] { context.status = repack(*target, context); });
}

}  // namespace hxf
