/*
 * Builds an image from the folder in_hxf beside it: a blank header, one entry for each file met in
 * a sorted depth-first walk, then the end marker and the commit. Trouble comes in two grades. A
 * file or folder that cannot be packed goes through fail, which notes it and lets the walk go on,
 * while JobAborted and errors of the image itself unwind to Execute before the commit has
 * succeeded. The walk relies on m_rootLength, which has to be set before it starts.
 */
#include "TPackage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "EntryName.h"
#include "File.h"
#include "FrontEnd.h"
#include "HxfLayout.h"
#include "ImageWriter.h"
#include "StatusText.h"

namespace hxf {

namespace {

// Ends the job without an image; the line says why.
struct JobAborted {
    // Published as the last status line by the handler in Execute.
    std::string line;
};

// Bytes that an entry with this name and data length adds to the image.
std::int64_t entrySize(std::size_t nameLength, std::int64_t dataLength) {
    // For a 5-byte name and 100 bytes of data: 4 + 5 + 1 + 4 + 100 = 114.
    return static_cast<std::int64_t>(kNumberSize + nameLength + kSpacerSize + kNumberSize) +
           dataLength;
}

struct DirCloser {
    // Runs on each way out of listFolder; unique_ptr does not call it for a null pointer, so a
    // failed opendir needs no special case.
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

void TPackage::Execute() {
    m_succeeded = false;
    m_filesFailed = false;
    m_dataDone = 0;
    m_openFolders.clear();
    if (FileName.empty()) {
        publish(text::imageCreateFailed("", std::strerror(ENOENT)));
        return;
    }
    m_target = std::filesystem::absolute(FileName).string();

    // Declared outside the try blocks because both use it: the first turns failures to create the
    // image into their own lines, the second covers the writing.
    std::unique_ptr<ImageWriter> image;
    try {
        image = std::make_unique<ImageWriter>(m_target);
    } catch (const ImageWriter::InUse&) {
        publish(text::imageInUse(m_target));
        return;
    } catch (const FileError& error) {
        publish(text::imageCreateFailed(m_target, error.reason()));
        return;
    }

    try {
        // Holds the header's place, so that the first entry begins right behind it; the real
        // values can be known only once the rest is written.
        const std::uint8_t header[kHeaderSize] = {};
        image->append(header, sizeof header);
        publish(text::adding(m_target));
        const std::string root = joinPath(folderOf(m_target), "in_hxf");
        ::mkdir(root.c_str(), 0777);  // usually there already
        // Counts the slash too: "/w/in_hxf" has 9 characters, so this is 10, and
        // "/w/in_hxf/a/b.txt" cut there leaves "a/b.txt", the name to store. listFolder also knows
        // the root by this length.
        m_rootLength = root.size() + 1;
        AddFolder(*image, root + "/");
        image->appendLe32(kEndMarker);
        publish(std::string(text::kPackingDone));
        image->commit();
        publish(std::string(text::kFileClosed));
        // Set only after the commit; anything thrown earlier leaves it false.
        m_succeeded = !m_filesFailed;
    } catch (const JobAborted& aborted) {
        publish(aborted.line);
    } catch (const FileError& error) {
        // Only the image's own writes raise this far; the new image is discarded.
        publish(text::imageWriteFailed(m_target, error.reason()));
    }
}

// Returns false when the folder cannot be opened. Names are published as they are read, so these
// lines follow the directory's order and not the sorted order of the image.
bool TPackage::listFolder(const std::string& folder, std::vector<Item>& items) {
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        // A missing in_hxf gives an empty image; any other folder that cannot be read is
        // reported, as its files are missing from the image.
        if (!(errno == ENOENT && folder.size() == m_rootLength)) {
            fail(text::folderUnreadable(folder, std::strerror(errno)));
        }
        return false;
    }
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string name = item->d_name;
        if (name.front() == '.') {
            continue;  // also "." and "..", and everything below a hidden folder
        }
        bool isFolder = item->d_type == DT_DIR;
        bool isRegular = item->d_type == DT_REG;
        // For a link the type of its target counts, and some file systems give no type at all;
        // stat settles both. For a dangling link stat fails and both flags stay false, so addFile
        // reports it.
        if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
            struct stat target {};
            if (::stat((folder + name).c_str(), &target) == 0) {
                isFolder = S_ISDIR(target.st_mode);
                isRegular = S_ISREG(target.st_mode);
            }
        }
        if (!isFolder) {
            publish(text::adding(name));
        }
        // A name that cannot be encoded is kept under its plain form, so that the walk still
        // reaches the file and addFile can report it.
        const std::optional<std::string> stored = encodeEntryName(name);
        items.push_back({name, isFolder, isRegular, stored.value_or(name)});
    }
    return true;
}

void TPackage::AddFolder(ImageWriter& image, const std::string& folder) {
    struct stat self {};
    if (::stat(folder.c_str(), &self) == 0) {
        const std::pair<dev_t, ino_t> id{self.st_dev, self.st_ino};
        // Only folders on the current path are compared, so a folder linked from two places side
        // by side is packed twice, while a link to its own parent is passed over.
        if (std::find(m_openFolders.begin(), m_openFolders.end(), id) != m_openFolders.end()) {
            return;  // a link back to a folder being walked: entering it would never end
        }
        m_openFolders.push_back(id);
    }
    std::vector<Item> items;
    if (listFolder(folder, items)) {
        // Sorted by the stored form of the names, not by the one on disk; items with equal keys
        // keep the order they were read in.
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return NameLess(a.key, b.key); });
        for (const Item& item : items) {
            checkTerminated();
            if (item.isFolder) {
                AddFolder(image, folder + item.name + "/");
            } else {
                addFile(image, folder + item.name, item.isRegular);
            }
        }
    }
    // A failed stat pushed nothing, so the last id is removed only if it is this folder's own. An
    // exception skips this step, which is why Execute empties the list at its start.
    if (!m_openFolders.empty() && m_openFolders.back().first == self.st_dev &&
        m_openFolders.back().second == self.st_ino) {
        m_openFolders.pop_back();
    }
}

// All checks come before the first append, so a refused file leaves no bytes in the image.
void TPackage::addFile(ImageWriter& image, const std::string& path, bool isRegular) {
    const std::optional<std::string> name = encodeEntryName(path.substr(m_rootLength));
    if (!name) {
        fail(text::fileError(path, "名称含有GBK无法表示的字符"));
        return;
    }
    // FIFOs, sockets and devices are never opened: opening them could block or act.
    if (!isRegular) {
        fail(text::fileError(path, "不是普通文件"));
        return;
    }
    File source;
    std::int64_t length = 0;
    try {
        source = File::openRead(path);
        length = source.size();
    } catch (const FileError& error) {
        fail(text::fileError(path, error.reason()));
        return;
    }
    // Ends the whole job, unlike an unreadable file, which is only left out.
    if (length >= kSizeLimit) {
        throw JobAborted{text::fileTooLarge(path)};
    }
    // The extra kNumberSize keeps room for the end marker, so the finished image stays below the
    // limit too.
    if (image.size() + entrySize(name->size(), length) + static_cast<std::int64_t>(kNumberSize) >=
        kSizeLimit) {
        throw JobAborted{text::imageTooLarge(m_target)};
    }

    image.appendLe32(static_cast<std::uint32_t>(name->size()));
    image.append(name->data(), name->size());
    image.append(&kSpacer, kSpacerSize);
    // Remembers where the length field is about to go, for the correction below.
    const std::int64_t lengthAt = image.size();
    image.appendLe32(static_cast<std::uint32_t>(length));
    std::uint64_t copied = 0;
    std::string readError;
    try {
        copied = image.appendFrom(source, static_cast<std::uint64_t>(length));
    } catch (const FileError& error) {
        // Reading the source and writing the image both throw FileError; the path tells them
        // apart. A failed image write must reach Execute, as nothing more can be added.
        if (error.path() != path) {
            throw;  // the image's own write
        }
        readError = error.reason();
    }
    if (copied < static_cast<std::uint64_t>(length)) {
        // The data length must match the data that follow, or the image is unreadable.
        image.patchLe32(lengthAt, static_cast<std::uint32_t>(copied));
        // If a file of 1000 bytes shrinks and only 600 are copied, its length field now says 600
        // and the next entry begins where a reader expects it.
        fail(readError.empty() ? text::fileShrank(path) : text::fileError(path, readError));
    }
    m_dataDone += static_cast<std::int64_t>(copied);
    if (const auto& progress = frontEnd().progress) {
        // The walk never adds up the sizes beforehand, so 0 is passed where unpacking gives the
        // image's end.
        progress(m_dataDone, 0);
    }
}

// Throwing leaves all levels of the recursion at once; AddFolder asks before each item, so a file
// already begun is finished first.
void TPackage::checkTerminated() const {
    if (Terminated()) {
        throw JobAborted{text::jobStopped(m_target)};
    }
}

void TPackage::ShowStatus() {
    showStatus(Status);
}

void TPackage::publish(std::string line) {
    Status = std::move(line);
    Synchronize([this] { ShowStatus(); });
}

void TPackage::fail(std::string line) {
    // Does not stop the walk: the image is still committed, but succeeded() will be false.
    m_filesFailed = true;
    publish(std::move(line));
}

}  // namespace hxf
