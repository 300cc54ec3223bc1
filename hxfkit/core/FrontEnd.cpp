#include "FrontEnd.h"

#include <iostream>
#include <memory>
#include <mutex>

namespace hxf {

namespace {

// Until a front end is installed, lines go to standard output one at a time.
FrontEnd defaultFrontEnd() {
    auto lock = std::make_shared<std::mutex>();
    return FrontEnd{[lock](const std::function<void()>& fn) {
                        std::lock_guard guard(*lock);
                        fn();
                    },
                    [](const std::string& line) { std::cout << line << '\n'; },
                    [](const std::string& text, const std::string&) { std::cerr << text << '\n'; },
                    {}};
}

FrontEnd& installed() {
    static FrontEnd frontEnd = defaultFrontEnd();
    return frontEnd;
}

}  // namespace

void installFrontEnd(FrontEnd frontEnd) {
    installed() = std::move(frontEnd);
}

const FrontEnd& frontEnd() {
    return installed();
}

}  // namespace hxf
