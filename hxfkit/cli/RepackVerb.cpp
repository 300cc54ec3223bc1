/*
 * Adds the repack subcommand and runs its job. The callback stored in the application calls
 * repack() and puts the result in context.status. Within repack() the order counts: streams are
 * attached, the progress layer goes over them, the worker runs, then the output and a stop signal
 * are looked at before the exit status is formed.
 */
#include "CliOutput.h"
#include "CommandLine.h"
#include "ProgressBar.h"
#include "Verbs.h"
#include "WorkerRun.h"
#include "hxf/jobs/TPackage.h"

namespace hxf {

namespace {

int repack(const std::string& target, const std::string& folder, VerbContext& context) {
    TPackage worker;
    const auto outputFailure = attachStreams(context.out, context.err, worker);
    // Declared after worker, so it is destroyed first: its destructor still hands the old front
    // end back to the worker.
    const WorkerProgress progress(context.out, context.err, worker);
    worker.FileName = target;
    if (!folder.empty()) {
        worker.setSourceFolder(folder);
    }
    const bool ended = runWorker(worker, context.err);
    // Kept in a variable of its own: inside the && below it would be skipped after a failed run,
    // and a lost line would go unreported.
    const bool written = outputWritten(context.out, context.err, *outputFailure);
    endIfStopped(context.out, context.err);
    // Its lines said why when it is not done.
    return ended && written && worker.outcome().isDone() ? kExitOk : kExitFailed;
}

}  // namespace

void addRepackVerb(CLI::App& app, VerbContext& context) {
    struct Options {
        std::string target;
        std::string folder;
    };
    // Shared with the callback because parsing fills these strings after this function has
    // returned.
    auto options = std::make_shared<Options>();
    CLI::App* verb =
        app.add_subcommand("repack", "Build the image TARGET from the folder in_hxf beside it.");
    verb->add_option("TARGET", options->target, "the HXF image to write (replaced when complete)")
        ->required();
    verb->add_option("--from", options->folder,
                     "pack the tree below DIR instead of in_hxf beside TARGET (never made)")
        ->option_text("DIR");
    verb->footer(
        "Examples: hxfkit repack firmware/update.hxf   (packs firmware/in_hxf/...)\n"
        "          hxfkit repack firmware/update.hxf --from work   (packs work/...)\n"
        "The new image replaces TARGET only once every file below in_hxf is in it; a failed\n"
        "job, or one with no file to pack, leaves TARGET as it was. A link as TARGET stays and\n"
        "the file it points to is replaced; a folder, device, FIFO or socket is refused.\n"
        "Exit status: 0 when every file was packed and the image was written; 1 otherwise.");
    verb->callback([options, &context] {
        context.status = repack(options->target, options->folder, context);
    });
}

}  // namespace hxf
