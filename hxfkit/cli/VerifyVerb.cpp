/*
 * Checks an image and prints a table of results with a closing verdict. verify() opens the file,
 * lets verifyImage read it while the bar is drawn, then erases the bar and prints. A file that
 * cannot be opened or read ends in an error line and no table. Warnings leave the verdict at
 * passed; checks that failed or did not run do not. The exit status depends on the verification
 * and on whether the text could be written.
 */
#include <cstdio>

#include "CliOutput.h"
#include "CommandLine.h"
#include "OpenImage.h"
#include "ProgressBar.h"
#include "Verbs.h"
#include "hxf/image/ImageVerification.h"
#include "hxf/names/EntryName.h"
#include "sys/File.h"
#include "sys/PathSyntax.h"

namespace hxf {

namespace {

// The words have at most 7 letters, to fit the 8-wide column in printCheck. The return after the
// switch serves a value outside the cases.
const char* resultWord(CheckResult result) {
    switch (result) {
        case CheckResult::Passed:
            return "ok";
        case CheckResult::Warned:
            return "warning";
        case CheckResult::Failed:
            return "FAILED";
        case CheckResult::NotRun:
            return "not run";
    }
    return "";
}

void printCheck(std::ostream& out, const ImageCheck& check) {
    char columns[40];
    // Result padded to 8, name to 15, with a space after each: 25 columns, the indent of the
    // details below. The 40-byte buffer holds a name of up to 29 characters with its space;
    // snprintf cuts what is longer.
    std::snprintf(columns, sizeof columns, "%-8s %-15s ", resultWord(check.result),
                  check.name.c_str());
    out << columns << "expected " << check.expected << ", found " << check.found << '\n';
    for (const std::string& detail : check.details) {
        out << std::string(25, ' ') << detail << '\n';
    }
}

// With 12 checks, 2 warned gives "all 12 checks passed, 2 with a warning"; 1 failed and 3 not run
// gives "1 of 12 checks failed, 3 not run". A check that did not run bars the passed line even
// when none failed: "0 of 12 checks failed, 3 not run".
std::string verdict(const std::vector<ImageCheck>& checks) {
    std::size_t failed = 0;
    std::size_t notRun = 0;
    std::size_t warned = 0;
    for (const ImageCheck& check : checks) {
        failed += check.result == CheckResult::Failed ? 1 : 0;
        notRun += check.result == CheckResult::NotRun ? 1 : 0;
        warned += check.result == CheckResult::Warned ? 1 : 0;
    }
    const std::string total = std::to_string(checks.size());
    if (failed == 0 && notRun == 0) {
        return "all " + total + " checks passed" +
               (warned > 0 ? ", " + std::to_string(warned) + " with a warning" : "");
    }
    std::string line = std::to_string(failed) + " of " + total + " checks failed";
    if (notRun > 0) {
        line += ", " + std::to_string(notRun) + " not run";
    }
    return line;
}

int verify(const std::string& path, VerbContext& context) {
    std::optional<sys::File> opened = openImageForReading(path, context.err);
    if (!opened) {
        return kExitFailed;
    }
    sys::File& image = *opened;
    const std::shared_ptr<ProgressBar> bar = progressBarFor(context.err, isTerminal(context.err));
    ScanProgress progress;
    if (bar) {
        // Without a bar, progress stays empty. The reference holds because bar is declared before
        // progress and outlives it.
        progress = [&bar](std::int64_t done, std::int64_t total) { bar->update(done, total); };
    }
    // The path is made absolute first, so that a bare file name also has a folder to look in.
    const std::string outputFolder =
        sys::joinPath(sys::folderOf(sys::absolutePath(path)), "out_hxf");
    const Verification verification = verifyImage(image, progress, outputFolder);
    // The bar goes before the first line is written, since out and err may be the same terminal.
    if (bar) {
        bar->clear();
    }
    if (const auto& error = verification.scan.readError) {
        printError(context.err, error->what());
        return kExitFailed;
    }
    // Written inside outcomeOf so that a failed write found by checkOutput becomes an Outcome;
    // exit status 1 then follows even for an image that passed.
    const Outcome written = outcomeOf([&] {
        context.out << path << " (" << verification.scan.fileLength << " bytes)\n";
        for (const ImageCheck& check : verification.checks) {
            printCheck(context.out, check);
        }
        context.out << verdict(verification.checks) << '\n';
        checkOutput(context.out, true);
    });
    if (!written.isDone()) {
        printOutcome(context.err, written);
        return kExitFailed;
    }
    return verification.passed() ? kExitOk : kExitFailed;
}

}  // namespace

void addVerifyVerb(CLI::App& app, VerbContext& context) {
    auto image = std::make_shared<std::string>();
    CLI::App* verb = app.add_subcommand(
        "verify", "Check that IMAGE is sound before it is flashed, and show each check.");
    verb->add_option("IMAGE", *image, "the HXF image to check")->required();
    verb->footer(
        "Says whether unpacking IMAGE into an empty out_hxf would end cleanly and write every\n"
        "file it lists. Checks the header magic, the header title, the image size (the\n"
        "header's against the file's length), the image checksum against the one computed\n"
        "from the body, that there are entries and they reach the end marker with nothing\n"
        "after it, that unpacking would refuse no name (none leads out of out_hxf, and no link\n"
        "already in out_hxf beside IMAGE is in its way) and could create every file, that\n"
        "IMAGE is smaller than 2 GiB, that data which begin as an ANI1 animation are a whole\n"
        "one and no picture is named .ani. A file that a later entry replaces, two paths that\n"
        "differ only in case (one file on a player's FAT file system), other data under a\n"
        ".ani name and no whole BMP under a .bmp name are warnings only. Each line shows the\n"
        "result, the expected and the found value.\n"
        "Example: hxfkit verify firmware/update.hxf\n"
        "Exit status: 0 when every check passes; 1 when one fails, the image cannot be read\n"
        "or the output cannot be written; 2 for a usage error.");
    verb->callback([image, &context] { context.status = verify(*image, context); });
}

}  // namespace hxf
