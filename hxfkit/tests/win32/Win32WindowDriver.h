// The Win32 window, driven by messages as the system sends them for the user's actions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BoxWatcher.h"
#include "Unit1.h"
#include "WindowDriver.h"

namespace hxf::test {

class Win32WindowDriver : public WindowDriver {
public:
    explicit Win32WindowDriver(std::unique_ptr<TCommonDialog_MS> chooser);

    void clickUnpack() override;
    void clickRepack() override;
    void dropFiles(const std::vector<std::string>& paths) override;
    void chooseSaveLogAs() override;
    std::vector<std::string> logLines() override;
    std::vector<std::string> failureLines() override;
    bool close() override;
    bool isOpen() override;
    void endSession() override;
    void serveEvents() override;
    WindowBehaviour& behaviour() override;

    win32::TForm1& form() { return m_form; }

private:
    // First made, last gone: the form's last jobs may still show boxes as it goes.
    BoxWatcher m_boxes;
    win32::TForm1 m_form;
};

// A file drop as the shell hands it over: DROPFILES and the wide names, in global memory.
HGLOBAL makeDrop(const std::vector<std::string>& paths);

}  // namespace hxf::test
