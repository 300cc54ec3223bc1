#include "OffscreenApplication.h"

#include <QCoreApplication>

namespace reelforge {

namespace {

// QGuiApplication keeps references to argc and argv for its whole life.
int g_argc = 3;
char g_program[] = "reelforge";
char g_option[] = "-platform";
char g_platform[] = "offscreen";
char* g_argv[] = {g_program, g_option, g_platform, nullptr};

}  // namespace

OffscreenApplication::OffscreenApplication() {
    if (QCoreApplication::instance() == nullptr) {
        m_application = std::make_unique<QGuiApplication>(g_argc, g_argv);
    }
}

OffscreenApplication::~OffscreenApplication() = default;

}  // namespace reelforge
