#include "WorkerRun.h"

#include <memory>
#include <mutex>

#include "FrontEnd.h"

namespace hxf {

void installStreams(std::ostream& out, std::ostream& err) {
    auto lock = std::make_shared<std::mutex>();
    installFrontEnd(
        FrontEnd{[lock](const std::function<void()>& fn) {
                     std::lock_guard guard(*lock);
                     fn();
                 },
                 [&out](const std::string& line) { out << line << '\n'; },
                 [&err](const std::string& text, const std::string&) { err << text << '\n'; },
                 {}});
}

bool runWorker(TThread& worker, std::ostream& err) {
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

}  // namespace hxf
