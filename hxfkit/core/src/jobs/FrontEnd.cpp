#include "hxf/jobs/FrontEnd.h"

#include <memory>
#include <mutex>

#include "hxf/names/ImageText.h"

namespace hxf {

FrontEnd streamFrontEnd(std::ostream& out, std::ostream& err) {
    auto lock = std::make_shared<std::mutex>();
    return FrontEnd{[lock](const std::function<void()>& fn) {
                        std::lock_guard guard(*lock);
                        fn();
                    },
                    [&out](const std::string& line) { out << line << '\n'; },
                    [&err](const std::string& text, const std::string&, const std::string&) {
                        err << text << '\n';
                    },
                    {},
                    {}};
}

void showStatus(const FrontEnd& frontEnd, const std::string& line) {
    frontEnd.statusLog(shownLine(line));
}

}  // namespace hxf
