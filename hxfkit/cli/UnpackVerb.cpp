#include "CliOutput.h"
#include "CommandLine.h"
#include "ProgressBar.h"
#include "TExtract.h"
#include "Verbs.h"
#include "WorkerRun.h"

namespace hxf {

namespace {

int unpack(const std::string& image, VerbContext& context) {
    TExtract worker;
    const auto outputFailure = installStreams(context.out, context.err, worker);
    const WorkerProgress progress(context.out, context.err);
    worker.FileName = image;
    const bool ended = runWorker(worker, context.err);
    const bool written = outputWritten(context.out, context.err, *outputFailure);
    endIfStopped(context.out, context.err);
    if (ended && !worker.openError().empty()) {
        printError(context.err, worker.openError());
    }
    return ended && written && worker.succeeded() ? kExitOk : kExitFailed;
}

}  // namespace

void addUnpackVerb(CLI::App& app, VerbContext& context) {
    auto image = std::make_shared<std::string>();
    CLI::App* verb = app.add_subcommand(
        "unpack", "Write every file of IMAGE into the folder out_hxf beside it.");
    verb->add_option("IMAGE", *image, "the HXF image to unpack")->required();
    verb->footer(
        "Example: hxfkit unpack firmware/update.hxf   (writes firmware/out_hxf/...)\n"
        "Exit status: 0 when every file was written and the image ended cleanly; 1 otherwise.");
    verb->callback([image, &context] { context.status = unpack(*image, context); });
}

}  // namespace hxf
