#include "ErrorBoxText.h"

#include <exception>

#include "names/AsciiCase.h"
#include "sys/PathSyntax.h"

namespace hxf {

std::string errorBoxText(const std::string& message) {
    std::string text = message;
    // The cast makes bytes of non-ASCII UTF-8 characters sort after '.', whether or not char is
    // signed; a message ending in '!' or ')' stays as it is.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

std::string applicationTitle(const std::string& programPath) {
    // Windows takes '/' between folders as well as its own '\'.
    const char* separators = sys::pathSeparator() == '/' ? "/" : "\\/:";
    const std::string::size_type slash = programPath.find_last_of(separators);
    std::string name = programPath.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.find('.'));
    return name.empty() ? name : name.substr(0, 1) + names::asciiLowered(name.substr(1));
}

void runShowingErrors(const std::function<void()>& fn,
                      const std::function<void(const std::string& text)>& show) {
    try {
        fn();
    } catch (const std::exception& error) {
        show(errorBoxText(error.what()));
    } catch (...) {
        show(std::string());
    }
}

}  // namespace hxf
