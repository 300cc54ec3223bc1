/*
 * Holds the one front end of the process, which starts as plain output to cout and cerr and can be
 * replaced through installFrontEnd. The replacement happens in place, so references from
 * frontEnd() stay valid and see the new one.
 */
#include "FrontEnd.h"

#include <iostream>
#include <memory>
#include <mutex>

#include "ImageText.h"

namespace hxf {

FrontEnd streamFrontEnd(std::ostream& out, std::ostream& err) {
    // Shared, so that copies of the FrontEnd still lock the same mutex. It is not recursive: `fn`
    // must not enter this lock again.
    auto lock = std::make_shared<std::mutex>();
    return FrontEnd{[lock](const std::function<void()>& fn) {
                        std::lock_guard guard(*lock);
                        fn();
                    },
                    [&out](const std::string& line) { out << line << '\n'; },
                    [&err](const std::string& text, const std::string&, const std::string&) {
                        err << text << '\n';
                    },
                    {}};
}

namespace {

FrontEnd& installed() {
    static FrontEnd frontEnd = streamFrontEnd(std::cout, std::cerr);
    return frontEnd;
}

}  // namespace

void installFrontEnd(FrontEnd frontEnd) {
    // The assignment takes no lock, so it must not overlap with use from other threads.
    installed() = std::move(frontEnd);
}

const FrontEnd& frontEnd() {
    return installed();
}

void showStatus(const std::string& line) {
    installed().statusLog(shownLine(line));
}

}  // namespace hxf
