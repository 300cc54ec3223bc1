// The repack worker: builds the image named by FileName from the folder in_hxf beside it,
// one entry per file in a depth-first walk ordered by NameLess, then the end marker, and
// fills in the header with the image's size and checksum.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "TThread.h"

namespace hxf {

class ImageWriter;

class TPackage : public TThread {
public:
    std::string Status;
    std::string FileName;

    // After the body has ended: the image was written and every file is in it.
    bool succeeded() const { return m_succeeded; }

protected:
    void Execute() override;

private:
    struct Item {
        std::string name;
        bool isFolder;
        bool isRegular;   // a regular file, or a link to one
        std::string key;  // the name as the image stores it, for NameLess
    };

    void AddFolder(ImageWriter& image, const std::string& folder);
    void addFile(ImageWriter& image, const std::string& path, bool isRegular);
    bool listFolder(const std::string& folder, std::vector<Item>& items);
    void ShowStatus();
    void publish(std::string line);
    void fail(std::string line);
    void checkTerminated() const;

    std::string m_target;
    std::size_t m_rootLength = 0;
    std::vector<std::pair<dev_t, ino_t>> m_openFolders;  // the walk's path, against loops
    std::int64_t m_dataDone = 0;
    bool m_filesFailed = false;
    bool m_succeeded = false;
};

}  // namespace hxf
