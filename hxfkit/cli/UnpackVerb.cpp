/*
 * Runs the unpacking of an image for its verb and offers the same run to other callers through
 * runUnpackWorker. The verb first sets file name and folder on the worker; the shared function
 * attaches the streams, adds the bar, waits for the end and reports. Its true does not yet mean
 * that the job succeeded, so unpack() also asks the outcome before it returns exit status 0.
 */
#include "CliOutput.h"
#include "CommandLine.h"
#include "ProgressBar.h"
#include "Verbs.h"
#include "WorkerRun.h"
#include "hxf/jobs/TExtract.h"

namespace hxf {

namespace {

int unpack(const std::string& image, const std::string& folder, VerbContext& context) {
    TExtract worker;
    worker.FileName = image;
    if (!folder.empty()) {
        worker.setOutputFolder(folder);
    }
    return runUnpackWorker(worker, context) && worker.outcome().isDone() ? kExitOk : kExitFailed;
}

}  // namespace

bool runUnpackWorker(TExtract& worker, VerbContext& context) {
    const auto outputFailure = attachStreams(context.out, context.err, worker);
    const WorkerProgress progress(context.out, context.err, worker);
    const bool ended = runWorker(worker, context.err);
    const bool written = outputWritten(context.out, context.err, *outputFailure);
    // Comes before the outcome is printed: after a stop signal the process ends here and no error
    // line follows.
    endIfStopped(context.out, context.err);
    // An image that could not be opened: why, on standard error too.
    if (ended && !worker.outcome().message().empty()) {
        printOutcome(context.err, worker.outcome());
        return false;
    }
    return ended && written;
}

void addUnpackVerb(CLI::App& app, VerbContext& context) {
    struct Options {
        std::string image;
        std::string folder;
    };
    // The option strings must outlive this function, as parsing writes them later; the callback's
    // copy of the pointer keeps them.
    auto options = std::make_shared<Options>();
    CLI::App* verb = app.add_subcommand(
        "unpack", "Write every file of IMAGE into the folder out_hxf beside it.");
    verb->add_option("IMAGE", options->image, "the HXF image to unpack")->required();
    verb->add_option("-C,--directory", options->folder,
                     "write into DIR instead of out_hxf beside IMAGE (made if missing)")
        ->option_text("DIR");
    verb->footer(
        "Examples: hxfkit unpack firmware/update.hxf   (writes firmware/out_hxf/...)\n"
        "          hxfkit unpack firmware/update.hxf -C work   (writes work/...)\n"
        "DIR may be a symbolic link, which is followed; links below it never are.\n"
        "Exit status: 0 when every file was written and the image ended cleanly; 1 otherwise.");
    verb->callback(
        [options, &context] { context.status = unpack(options->image, options->folder, context); });
}

}  // namespace hxf
