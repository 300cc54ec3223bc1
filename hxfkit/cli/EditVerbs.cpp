// replace, add and remove: one entry of an image changed in one step.
#include "CliOutput.h"
#include "CommandLine.h"
#include "Verbs.h"
#include "WorkerRun.h"
#include "hxf/image/ImageEdit.h"
#include "hxf/names/ImageText.h"
#include "hxf/names/StatusText.h"
#include "sys/File.h"
#include "sys/StopSignals.h"

namespace hxf {

namespace {

const char* doneWord(EditKind kind) {
    switch (kind) {
        case EditKind::Replace:
            return "replaced";
        case EditKind::Add:
            return "added";
        case EditKind::Remove:
            return "removed";
    }
    return "";
}

int runEdit(const ImageEdit& edit, VerbContext& context) {
    const Outcome outcome = outcomeOf([&edit, &context] {
        const EditResult result = editImage(edit, [] { return sys::stopSignal() != 0; });
        std::string line = shownLine(edit.name) + ": " + doneWord(edit.kind);
        if (edit.kind != EditKind::Remove) {
            line += ", " + std::to_string(result.dataLength) + " bytes";
        }
        line += " (" + shownLine(edit.image) + ": " + std::to_string(result.imageSize) +
                " bytes, checksum " + hexNumber(result.checksum) + ")";
        context.out << line << '\n';
        checkOutput(context.out, true);
    });
    if (outcome.ending() == Ending::Stopped) {
        context.out << shownLine(text::jobStopped(edit.image, true)) << '\n';
        endIfStopped(context.out, context.err);
    }
    // A refusal's line is shown already; a name in an error may still hold anything.
    printOutcome(context.err, outcome, Escaping::Shown);
    return outcome.isDone() ? kExitOk : kExitFailed;
}

void addEditVerb(CLI::App& app, VerbContext& context, EditKind kind, const char* verbName,
                 const std::string& description, const std::string& footer) {
    auto edit = std::make_shared<ImageEdit>();
    edit->kind = kind;
    CLI::App* verb = app.add_subcommand(verbName, description);
    verb->add_option("IMAGE", edit->image, "the HXF image to change")->required();
    verb->add_option("NAME", edit->name,
                     "the entry's name as list shows it, / or \\ between "
                     "folders")
        ->required();
    if (kind != EditKind::Remove) {
        verb->add_option("FILE", edit->file, "the file whose bytes become the entry's data")
            ->required();
    }
    verb->footer(footer +
                 "\nEvery other entry keeps its bytes and its place; the size and checksum are\n"
                 "computed afresh. The new image replaces IMAGE whole, or not at all: a refused,\n"
                 "failed or stopped job leaves IMAGE as it was.\n"
                 "Exit status: 0 when IMAGE was changed; 1 when the change was refused or failed\n"
                 "(a line on standard error says why); 2 for a usage error.");
    verb->callback([edit, &context] { context.status = runEdit(*edit, context); });
}

}  // namespace

void addEditVerbs(CLI::App& app, VerbContext& context) {
    addEditVerb(app, context, EditKind::Replace, "replace",
                "Make FILE's bytes the data of the entry NAME of IMAGE.",
                "NAME must be stored exactly once.\n"
                "Example: hxfkit replace firmware/update.hxf boot.ani my-boot.ani");
    addEditVerb(app, context, EditKind::Add, "add",
                "Add FILE to IMAGE as the entry NAME, where repack would put it.",
                "The entry goes where a repack of the unpacked tree would put it; in an image\n"
                "that is not in that order, before the first end marker. NAME must not be there.\n"
                "Example: hxfkit add firmware/update.hxf res/extra.bmp extra.bmp");
    addEditVerb(app, context, EditKind::Remove, "remove", "Take the entry NAME out of IMAGE.",
                "NAME must be stored exactly once.\n"
                "Example: hxfkit remove firmware/update.hxf res/unused.bmp");
}

}  // namespace hxf
