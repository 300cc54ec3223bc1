// The unpack worker: takes the image named by FileName apart into the folder out_hxf
// beside it, publishing the path of every file it writes.
#pragma once

#include <string>
#include <unordered_set>

#include "TThread.h"

namespace hxf {

class ImageReader;

class TExtract : public TThread {
public:
    std::string Status;
    std::string FileName;

    // After the body has ended: every file was written and the image ended cleanly
    // (at its end marker or its end).
    bool succeeded() const { return m_succeeded; }
    // Why the image could not be opened, when it could not.
    const std::string& openError() const { return m_openError; }

protected:
    void Execute() override;

private:
    void ExtractEntry(ImageReader& image, std::string outputFolder);
    void ShowStatus();
    void publish(std::string line);
    void fail(std::string line);
    void makeFolder(const std::string& path);
    // Passes over the spacer byte, the data length and the data of an entry.
    void skipEntryData(ImageReader& image);

    std::string m_imagePath;
    std::int64_t m_imageEnd = 0;
    std::unordered_set<std::string> m_madeFolders;
    bool m_succeeded = false;
    std::string m_openError;
};

}  // namespace hxf
