/*
 * Runs the extract verb: it has an unpack worker write just the named entries, then reports the
 * names that were not found. The names go to the worker as path parts, and its found() answers by
 * position, so the order of the names ties the request to the report. Missing names are looked at
 * after the worker has run, so one wrong name does not keep the others from being written.
 */
#include "CliOutput.h"
#include "CommandLine.h"
#include "Verbs.h"
#include "hxf/image/EntryLookup.h"
#include "hxf/jobs/TExtract.h"
#include "hxf/names/EntryName.h"
#include "hxf/names/ImageText.h"
#include "sys/File.h"

namespace hxf {

namespace {

// The names stay in command-line order. An empty folder means that -C was not given, and the
// worker then keeps its own default.
struct ExtractOptions {
    std::string image;
    std::vector<std::string> names;
    std::string folder;
};

// "; did you mean ..." for a name the image does not hold. Only a hint: when the image
// cannot be read again, the line that names the missing entry says enough.
std::string hintFor(const std::string& image, const std::string& name) {
    try {
        // Opens the image a second time, just to look for similar names. Errors other than
        // sys::Error are not caught here.
        return hintText(probableNames(sys::File::openRead(image), name));
    } catch (const sys::Error&) {
        return {};
    }
}

int extract(const ExtractOptions& options, VerbContext& context) {
    TExtract worker;
    worker.FileName = options.image;
    if (!options.folder.empty()) {
        worker.setOutputFolder(options.folder);
    }
    std::vector<std::vector<std::string>> wanted;
    for (const std::string& name : options.names) {
        // One element for each name, in the same order and with none skipped, since found()[i] is
        // read below as the answer for names[i].
        wanted.push_back(givenNameParts(name));
    }
    worker.setOnly(std::move(wanted));
    if (!runUnpackWorker(worker, context)) {
        return kExitFailed;
    }
    // The loop goes on after a missing name, so a single run reports every one of them.
    bool allFound = true;
    for (std::size_t i = 0; i < options.names.size(); ++i) {
        if (!worker.found()[i]) {
            printError(context.err, "no entry named " + shownLine(options.names[i]) + " in " +
                                        shownLine(options.image) +
                                        shownLine(hintFor(options.image, options.names[i])));
            allFound = false;
        }
    }
    // Two independent conditions: the worker may finish well while a name is missing, and the
    // names may all be found while the job did not end as done.
    return worker.outcome().isDone() && allFound ? kExitOk : kExitFailed;
}

}  // namespace

void addExtractVerb(CLI::App& app, VerbContext& context) {
    auto options = std::make_shared<ExtractOptions>();
    CLI::App* verb = app.add_subcommand(
        "extract", "Write only the named entries of IMAGE into out_hxf beside it (or DIR).");
    verb->add_option("IMAGE", options->image, "the HXF image to take the entries from")->required();
    // Bound to a vector, so several names can follow IMAGE; an option such as -C ends the list.
    verb->add_option("NAME", options->names,
                     "an entry's name as list shows it, / or \\ between folders")
        ->required();
    verb->add_option("-C,--directory", options->folder,
                     "write into DIR instead of out_hxf beside IMAGE (made if missing)")
        ->option_text("DIR");
    verb->footer(
        "Each file is written as unpack writes it, under every rule unpack keeps: names that\n"
        "would leave the folder are refused, links below it are never followed. A name\n"
        "stored twice gives what unpack leaves: the later entry. DIR may be a link, which is\n"
        "followed.\n"
        "Examples: hxfkit extract firmware/update.hxf res/boot.ani\n"
        "          hxfkit extract firmware/update.hxf res/logo.bmp res/font.bin -C work\n"
        "Exit status: 0 when every named entry was written; 1 when a name is not in the image\n"
        "(each is named, after the others are written) or a file failed; 2 for a usage error.");
    verb->callback([options, &context] { context.status = extract(*options, context); });
}

}  // namespace hxf
