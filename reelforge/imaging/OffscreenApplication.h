// Drawing text needs a QGuiApplication. Commands that draw but show no window run one on
// Qt's offscreen platform, so they work without a display.
#pragma once

#include <QGuiApplication>
#include <memory>

namespace reelforge {

class OffscreenApplication {
public:
    // Makes the application unless the process already has one.
    OffscreenApplication();
    ~OffscreenApplication();
    OffscreenApplication(const OffscreenApplication&) = delete;
    OffscreenApplication& operator=(const OffscreenApplication&) = delete;

private:
    std::unique_ptr<QGuiApplication> m_application;
};

}  // namespace reelforge
