// Each verb of the command line adds its subcommand to the application; when the verb is
// chosen, its callback runs the job and leaves its exit status in `status`.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>

namespace hxf {

struct VerbContext {
    std::ostream& out;
    std::ostream& err;
    int status = 0;
};

void addUnpackVerb(CLI::App& app, VerbContext& context);

class TExtract;
// Runs an unpack worker that the caller has set up (FileName, folder, entries wanted)
// with the verb's streams and progress bar, and says on standard error why the image could
// not be opened. True when the worker read the image and every line reached the output.
bool runUnpackWorker(TExtract& worker, VerbContext& context);
void addRepackVerb(CLI::App& app, VerbContext& context);
void addListVerb(CLI::App& app, VerbContext& context);
void addVerifyVerb(CLI::App& app, VerbContext& context);
void addExtractVerb(CLI::App& app, VerbContext& context);
void addEditVerbs(CLI::App& app, VerbContext& context);
void addDiffVerb(CLI::App& app, VerbContext& context);
void addOpenVerb(CLI::App& app, VerbContext& context);

}  // namespace hxf
