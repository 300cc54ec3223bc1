// replace, add and remove: one entry of an image changed in one step.
#include <cerrno>

#include "CliOutput.h"
#include "CommandLine.h"
#include "Verbs.h"
#include "WorkerRun.h"
#include "hxf/image/ImageEdit.h"
#include "hxf/names/ImageText.h"
#include "hxf/names/StatusText.h"
#include "sys/File.h"
#include "sys/FileStatus.h"
#include "sys/StopSignals.h"

namespace hxf {

namespace {

// The past-tense word for the report lines, used both after a full success and when the change was
// made but could not be reported.
const char* doneWord(EditKind kind) {
    switch (kind) {
        case EditKind::Replace:
            return "replaced";
        case EditKind::Add:
            return "added";
        case EditKind::Remove:
            return "removed";
    }
    // Reached only by a value that is none of the enumerators. With no default case above, a
    // compiler can warn when a new kind has no word.
    return "";
}

// Where the new image went.
// An edit as the command line gives it.
struct EditCommand {
    // The kind is set when the verb is registered; the other fields are filled by the parse.
    ImageEdit edit;
    EditOptions options;
};

// An empty output means that the image is changed in place, so its own path is the answer. The
// reference points into command and is valid only as long as command is.
const std::string& writtenTo(const EditCommand& command) {
    return command.options.output.empty() ? command.edit.image : command.options.output;
}

// Adding 12 bytes as a.bin with -o new.hxf gives "a.bin: added, 12 bytes (new.hxf: ", then the new
// image's size and checksum. A removal has no data to measure, so the first byte count is left
// out.
std::string doneLine(const EditCommand& command, const EditResult& result) {
    const ImageEdit& edit = command.edit;
    std::string line = shownLine(edit.name) + ": " + doneWord(edit.kind);
    if (edit.kind != EditKind::Remove) {
        line += ", " + std::to_string(result.dataLength) + " bytes";
    }
    return line + " (" + shownLine(writtenTo(command)) + ": " + std::to_string(result.imageSize) +
           " bytes, checksum " + hexNumber(result.checksum) + ")";
}

// Runs one edit and reports it in two separate steps, so that a failed report is not taken for a
// failed change. Whether a file already stands at the new image's place is asked before the edit,
// because afterwards the file there may be the new image itself.
int runEdit(const EditCommand& command, VerbContext& context) {
    const ImageEdit& edit = command.edit;
    // Whether a stop leaves a file at the new image's place (the image itself, in place).
    const bool oldFileStays =
        command.options.output.empty() || sys::statusOf(command.options.output).has_value();
    EditResult result;
    const Outcome outcome = outcomeOf([&command, &result] {
        // The last argument is the question editImage can ask while it works: whether a stop
        // signal has arrived.
        result = editImage(command.edit, command.options, [] { return sys::stopSignal() != 0; });
    });
    // A stop gets its own line, worded by whether an old file stays in place, and it is written
    // before endIfStopped is given the two streams.
    if (outcome.ending() == Ending::Stopped) {
        context.out << shownLine(text::jobStopped(writtenTo(command), oldFileStays)) << '\n';
        endIfStopped(context.out, context.err);
    }
    if (!outcome.isDone()) {
        // A refusal's line is shown already; a name in an error may still hold anything.
        printOutcome(context.err, outcome, Escaping::Shown);
        return kExitFailed;
    }
    // Warnings go to standard error and leave the exit status alone: the image has been written by
    // now.
    for (const std::string& warning : result.warnings) {
        printError(context.err, shownLine(warning));
    }
    const Outcome reported = outcomeOf([&] {
        errno = 0;  // a reason left from the edit's own calls is not the output's
        context.out << doneLine(command, result) << '\n';
        // When the << above has already failed, checkOutput skips its flush and the errno reset
        // that goes with it, and reports the errno it finds. That is why errno is cleared before
        // the line is written.
        checkOutput(context.out, true);
    });
    if (!reported.isDone()) {
        // The change stands: a script must not take the failed report for a failed change.
        printError(context.err, shownLine(writtenTo(command)) + " was written (" +
                                    shownLine(edit.name) + ": " + doneWord(edit.kind) + "), but " +
                                    reported.message());
        // The status is 1 although the image was changed; the message above is what tells this
        // case from a refused edit.
        return kExitFailed;
    }
    return kExitOk;
}

// Registers one of the three verbs. They share IMAGE, NAME, -o and the callback; the kind decides
// whether FILE and --force exist and is what editImage later goes by.
void addEditVerb(CLI::App& app, VerbContext& context, EditKind kind, const char* verbName,
                 const std::string& description, const std::string& footer) {
    // Shared with the callback because the parse fills these fields after this function has
    // returned. The reference below points into the same object, so it may be used for binding
    // options here but is not captured.
    auto command = std::make_shared<EditCommand>();
    ImageEdit& edit = command->edit;
    edit.kind = kind;
    CLI::App* verb = app.add_subcommand(verbName, description);
    verb->add_option("IMAGE", edit.image, "the HXF image to change")->required();
    verb->add_option("NAME", edit.name,
                     "the entry's name as list shows it, / or \\ between "
                     "folders")
        ->required();
    // A removal takes no data, so FILE or --force given to it is a usage error, and both fields
    // keep their defaults.
    if (kind != EditKind::Remove) {
        verb->add_option("FILE", edit.file, "the file whose bytes become the entry's data")
            ->required();
        verb->add_flag("--force", command->options.force,
                       "take FILE even when it is not the kind of data the entry needs");
    }
    // Left out, this stays empty, which writtenTo() and runEdit() read as a change in place.
    verb->add_option("-o,--output", command->options.output,
                     "write the changed image to NEW.hxf and leave IMAGE as it is")
        ->option_text("NEW.hxf");
    verb->footer(footer +
                 "\nEvery other entry keeps its bytes and its place; the size and checksum are\n"
                 "computed afresh. The new image replaces IMAGE whole (or NEW.hxf, with -o), or\n"
                 "not at all: a refused, failed or stopped job leaves IMAGE as it was. NEW.hxf\n"
                 "may not be IMAGE's own file (a hard link or a symbolic link to it).\n"
                 "Exit status: 0 when the changed image was written; 1 when the change was\n"
                 "refused or failed (a line on standard error says why), or when standard output\n"
                 "failed after the change (the line says that the change was made); 2 for a\n"
                 "usage error.");
    verb->callback([command, &context] { context.status = runEdit(*command, context); });
}

}  // namespace

void addEditVerbs(CLI::App& app, VerbContext& context) {
    addEditVerb(app, context, EditKind::Replace, "replace",
                "Make FILE's bytes the data of the entry NAME of IMAGE.",
                "NAME is found as unpack names files (. and .. resolved) and must mean exactly\n"
                "one entry; for a name not found, the names it probably meant are given. An\n"
                "entry that holds an ANI1 animation, or is named *.ani, takes only a whole ANI1\n"
                "animation; one that holds a BMP picture only a whole BMP picture (another size\n"
                "or depth gives a warning). --force takes FILE all the same.\n"
                "Examples: hxfkit replace firmware/update.hxf res/boot.ani my-boot.ani\n"
                "          hxfkit replace firmware/update.hxf res/boot.ani my-boot.ani -o new.hxf");
    addEditVerb(app, context, EditKind::Add, "add",
                "Add FILE to IMAGE as the entry NAME, where repack would put it.",
                "The entry goes where a repack of the unpacked tree would put it; in an image\n"
                "that is not in that order, before the first end marker. No entry may unpack to\n"
                "NAME's file, nor to a file where NAME needs a folder (or the reverse), nor to\n"
                "a file Windows takes for NAME's (in another case, fullwidth, Greek and Cyrillic\n"
                "letters too, or with a trailing dot or space), --force or not. A NAME ending\n"
                "in .ani takes only a whole ANI1 animation, unless --force is given.\n"
                "Example: hxfkit add firmware/update.hxf res/extra.bmp extra.bmp");
    addEditVerb(app, context, EditKind::Remove, "remove", "Take the entry NAME out of IMAGE.",
                "NAME is found as unpack names files (. and .. resolved) and must mean exactly\n"
                "one entry; for a name not found, the names it probably meant are given.\n"
                "Example: hxfkit remove firmware/update.hxf res/unused.bmp");
}

}  // namespace hxf
