#include "ApplicationStart.h"

#include <QtGlobal>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

namespace hxf {

namespace {

struct HeldMessage {
    QtMsgType type;
    QString text;
    const char* file;
    int line;
    const char* function;
    const char* category;
};

// Qt's handler takes no closure, so the start's state is the process's while it lasts.
std::vector<HeldMessage> g_held;
const std::function<void(const std::string&)>* g_sayNoDisplay = nullptr;

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        g_held.push_back(
            {type, text, context.file, context.line, context.function, context.category});
        return;
    }
    // Opening the display is all the application's start does that can end this way.
    std::vector<std::string> messages;
    for (const HeldMessage& held : g_held) {
        messages.push_back(held.text.toStdString());
    }
    (*g_sayNoDisplay)(noDisplayReason(isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"), messages));
    std::cout.flush();
    std::cerr.flush();
    // Qt is half started: its own clean-up at exit is not safe to run.
    std::_Exit(1);
}

}  // namespace

std::string noDisplayReason(bool displayNamed, const std::vector<std::string>& messages) {
    if (!displayNamed) {
        return "DISPLAY and WAYLAND_DISPLAY are unset";
    }
    // X's plugin names the display it could not reach; with none named (DISPLAY unset) that
    // says nothing.
    const std::string_view prefix = "could not connect to display ";
    for (const std::string& message : messages) {
        if (message.starts_with(prefix) &&
            message.find_first_not_of(' ', prefix.size()) != std::string::npos) {
            return message;
        }
    }
    return "Qt could not open the display";
}

std::unique_ptr<QApplication> startApplication(
    int& argc, char** argv, const std::function<void(const std::string& reason)>& sayNoDisplay) {
    // Holds Qt's messages from here to the end of the start, then passes them on in order.
    class Holding {
    public:
        explicit Holding(const std::function<void(const std::string&)>& sayNoDisplay) {
            g_held.clear();
            g_sayNoDisplay = &sayNoDisplay;
            m_previous = qInstallMessageHandler(holdMessage);
        }
        ~Holding() {
            qInstallMessageHandler(m_previous);
            g_sayNoDisplay = nullptr;
            for (const HeldMessage& held : std::exchange(g_held, {})) {
                const QMessageLogContext context(held.file, held.line, held.function,
                                                 held.category);
                m_previous(held.type, context, held.text);
            }
        }
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;

    private:
        QtMessageHandler m_previous = nullptr;
    };
    const Holding holding(sayNoDisplay);
    return std::make_unique<QApplication>(argc, argv);
}

}  // namespace hxf
