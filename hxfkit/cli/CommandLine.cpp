#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <mutex>

#include "FrontEnd.h"
#include "TExtract.h"

namespace hxf {

namespace {

// Lines go to `out` in publishing order; a worker waits until its line is written.
void installStreams(std::ostream& out, std::ostream& err) {
    auto lock = std::make_shared<std::mutex>();
    installFrontEnd(FrontEnd{
        [lock](const std::function<void()>& fn) {
            std::lock_guard guard(*lock);
            fn();
        },
        [&out](const std::string& line) { out << line << '\n'; },
        [&err](const std::string& text, const std::string&) { err << text << '\n'; }});
}

// Runs one worker to its end and reports an exception that ended it.
template <typename Worker>
bool runWorker(Worker& worker, std::ostream& err) {
    worker.Resume();
    worker.WaitFor();
    if (const std::exception_ptr fatal = worker.FatalException()) {
        try {
            std::rethrow_exception(fatal);
        } catch (const std::exception& error) {
            err << "hxfkit: " << error.what() << '\n';
        } catch (...) {
            err << "hxfkit: the job ended with an unknown error\n";
        }
        return false;
    }
    return true;
}

int unpack(const std::string& image, std::ostream& out, std::ostream& err) {
    installStreams(out, err);
    TExtract worker;
    worker.FileName = image;
    const bool ended = runWorker(worker, err);
    out.flush();
    if (ended && !worker.succeeded() && !worker.openError().empty()) {
        err << "hxfkit: " << worker.openError() << '\n';
    }
    return ended && worker.succeeded() ? kExitOk : kExitFailed;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App app{"hxfkit: take HXF firmware images apart and build them again.\n"
                 "Without arguments, hxfkit opens its window.",
                 "hxfkit"};
    app.set_version_flag("--version", std::string("hxfkit ") + HXFKIT_VERSION);
    app.require_subcommand(1);
    app.footer(
        "Exit status: 0 when the job did all it was asked, 1 when a file or the image failed,\n"
        "2 for a usage error.");

    std::string image;
    CLI::App* unpackCommand = app.add_subcommand(
        "unpack", "Write every file of IMAGE into the folder out_hxf beside it.");
    unpackCommand->add_option("IMAGE", image, "the HXF image to unpack")->required();
    unpackCommand->footer("Example: hxfkit unpack firmware/update.hxf  (writes firmware/out_hxf/)");

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error, out, err);
        return status == 0 ? kExitOk : kExitUsage;
    }
    if (unpackCommand->parsed()) {
        return unpack(image, out, err);
    }
    return kExitUsage;
}

}  // namespace hxf
