#include "hxf/jobs/TPackage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "FolderListing.h"
#include "StoredNameSource.h"
#include "hxf/format/EntryWriter.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageWriter.h"
#include "hxf/format/StoredName.h"
#include "hxf/jobs/FrontEnd.h"
#include "hxf/names/EntryName.h"
#include "hxf/names/StatusText.h"
#include "hxf/payload/ExplorerFiles.h"
#include "sys/File.h"
#include "sys/FileStatus.h"
#include "sys/OutputFolder.h"
#include "sys/PathSyntax.h"
#include "sys/StopSignals.h"

namespace hxf {

namespace {

// The status line of a refusal to write the image at `target`.
std::string refusalLine(const Refused& refused, const std::string& target) {
    switch (refused.reason()) {
        case Refused::Reason::ImageInUse:
            return text::imageInUse(target);
        case Refused::Reason::FolderInUse:
            return text::folderInUse(refused.subject());
        case Refused::Reason::NotRegular:
            return text::imageCreateFailed(target, refused.detail());
        case Refused::Reason::Other:
            break;
    }
    return refused.what();
}

// Explorer's desktop.ini or thumbnail cache (ExplorerFiles.h), told by the file's first bytes.
bool isExplorersOwn(const sys::File& source, const std::string& path) {
    const std::string name = path.substr(path.find_last_of(sys::pathSeparator()) + 1);
    if (!hasExplorerName(name)) {
        return false;  // no other file is read ahead
    }
    std::uint8_t head[kExplorerHeadSize];
    return isExplorerFile(name, {head, source.readAt(head, sizeof head, 0)});
}

}  // namespace

void TPackage::Execute() {
    m_filesFailed = false;
    m_filesShrank = false;
    m_dataDone = 0;
    m_dataTotal = 0;
    m_entries = 0;
    m_storedNames = NameHashes();
    m_visited = sys::VisitedFolders();
    if (FileName.empty()) {
        publish(text::imageCreateFailed("", std::strerror(ENOENT)));
        setOutcome(Outcome::failed(sys::Error(ENOENT, "create", "")));
        return;
    }
    m_target = sys::absolutePath(FileName);
    m_newestPacked = kBeforeAnyFile;
    if (!chooseSource()) {
        publish(std::string(text::kCancelled));
        setOutcome(Outcome::stopped());
        return;
    }
    m_packingInHxf = m_chosenSource.empty();

    std::unique_ptr<ImageWriter> image;
    try {
        image = std::make_unique<ImageWriter>(m_target);
    } catch (const Refused& refused) {
        const std::string line = refusalLine(refused, m_target);
        publish(line);
        setOutcome(Outcome::refused(line));
        return;
    } catch (const sys::Error& error) {
        publish(text::imageCreateFailed(m_target, error.reason()));
        setOutcome(Outcome::failed(error));
        return;
    }
    m_targetExisted = image->targetExisted();

    try {
        setOutcome(pack(*image));
    } catch (const Refused& refused) {
        const sys::StopSignalsBlocked blocked;  // a second signal must not cut the clean-up short
        image->discard();
        publish(refused.what());
        setOutcome(Outcome::refused(refused.what()));
    } catch (const Stopped&) {
        const sys::StopSignalsBlocked blocked;
        image->discard();
        publish(text::jobStopped(m_target, m_targetExisted));
        setOutcome(Outcome::stopped());
    } catch (const sys::Error& error) {
        // Only the image's own writes raise this far; the new image is discarded.
        const sys::StopSignalsBlocked blocked;
        image->discard();
        publish(text::imageWriteFailed(m_target, error.reason()));
        setOutcome(Outcome::failed(error));
    }
}

Outcome TPackage::pack(ImageWriter& image) {
    const std::uint8_t header[kHeaderSize] = {};
    image.append(header, sizeof header);
    publish(text::adding(m_target));
    const std::string root = sourceFolder();
    if (m_chosenSource.empty()) {
        sys::OutputFolder::make(root);  // usually there already
    }
    m_rootLength = root.size() + 1;
    if (frontEnd().progress) {
        m_dataTotal =
            bytesBelow(root + sys::pathSeparator());  // so that progress can show the share done
    }
    AddFolder(image, root + sys::pathSeparator());
    image.appendLe32(kEndMarker);
    return finish(image, root);
}

std::string TPackage::unpackedFolder() const {
    return sys::joinPath(sys::folderOf(m_target), "out_hxf");
}

std::string TPackage::packUnpackedCommand() const {
    return "hxfkit repack " + sys::shellWord(m_target) + " --from " +
           sys::shellWord(unpackedFolder());
}

bool TPackage::chooseSource() {
    if (!m_chosenSource.empty() || !frontEnd().choose) {
        return true;  // the folder was named, or the front end asks nothing
    }
    const auto stopRequested = [this] { return Terminated() || sys::stopSignal() != 0; };
    const FilesBelow packed = filesBelow(sourceFolder(), kBeforeAnyFile, stopRequested);
    const std::uint64_t newer = filesBelow(unpackedFolder(), packed.newest, stopRequested).newer;
    const std::string cancel(text::kCancel);
    const std::string packUnpacked(text::kPackUnpacked);
    if (packed.newer > 0 && newer > 0) {
        const auto answer = askUser(text::newerUnpackedQuestion(newer), m_target,
                                    {packUnpacked, std::string(text::kPackPacked), cancel});
        if (answer == 0) {
            m_chosenSource = unpackedFolder();
        }
        return answer != 2;
    }
    if (packed.newer > 0) {
        return true;
    }
    if (newer > 0) {
        const auto answer =
            askUser(std::string(text::kPackUnpackedInstead), m_target, {packUnpacked, cancel});
        if (answer == 0) {
            m_chosenSource = unpackedFolder();
        }
        return answer == 0;
    }
    if (sys::statusOf(m_target)) {
        return true;  // nothing is written: an image is never traded for one with no entries
    }
    return askUser(std::string(text::kEmptyImageQuestion), m_target,
                   {std::string(text::kWriteEmpty), cancel}) == 0;
}

std::string TPackage::sourceFolder() const {
    if (m_chosenSource.empty()) {
        return sys::joinPath(sys::folderOf(m_target), "in_hxf");
    }
    // "." and ".." resolved by name; through UTF-8 both ways, as a path's plain string is in
    // the ANSI code page on Windows.
    const std::string absolute = sys::absolutePath(m_chosenSource);
    const std::u8string normal =
        std::filesystem::path(std::u8string(absolute.begin(), absolute.end()))
            .lexically_normal()
            .u8string();
    std::string folder(normal.begin(), normal.end());
    while (folder.size() > 1 && folder.back() == sys::pathSeparator()) {
        folder.pop_back();  // entry names start below it, whichever way it was written
    }
    return folder;
}

Outcome TPackage::finish(ImageWriter& image, const std::string& root) {
    checkTerminated();
    if (m_filesFailed) {
        image.discard();
        publish(text::imageNotWritten(m_target, m_targetExisted));
        return Outcome::failed();
    }
    // Asked nothing, the job says whether the user's work in out_hxf was left out.
    const std::uint64_t newerUnpacked =
        m_packingInHxf && m_entries > 0 && !frontEnd().choose
            ? filesBelow(unpackedFolder(), m_newestPacked,
                         [this] { return Terminated() || sys::stopSignal() != 0; })
                  .newer
            : 0;
    checkTerminated();
    if (m_entries == 0 && m_targetExisted) {
        // Most likely in_hxf is not where the user thinks: never trade an image for nothing.
        image.discard();
        publishNothingToPack(root, true);
        return Outcome::refused(text::nothingToPack(root, true));
    }
    publish(std::string(text::kPackingDone));
    const sys::StopSignalsBlocked blocked;  // from here the image is finished, not abandoned
    const std::int64_t imageSize = image.size();
    const std::uint32_t checksum = image.commit();
    publish(text::packedCount(m_entries, static_cast<std::uint64_t>(m_dataDone),
                              static_cast<std::uint64_t>(imageSize), checksum));
    if (newerUnpacked > 0) {
        publish(text::newerUnpackedNotPacked(newerUnpacked, packUnpackedCommand()));
    }
    publish(std::string(text::kFileClosed));
    if (m_entries == 0) {
        publishNothingToPack(root, false);
        return Outcome::failed();  // an image with no entries: not what was asked for
    }
    // A file that shrank is in the image with the bytes it had left: its line said so.
    return m_filesShrank ? Outcome::failed() : Outcome::done();
}

void TPackage::publishNothingToPack(const std::string& root, bool oldImageKept) {
    // A folder just unpacked is the likeliest thing the user meant to pack.
    const std::string unpacked = unpackedFolder();
    const auto status = sys::statusOf(unpacked);
    if (m_chosenSource.empty() && status && status->kind == sys::FileKind::Folder) {
        publish(text::unpackedFolderBeside(unpacked, root, packUnpackedCommand()));
    }
    publish(text::nothingToPack(root, oldImageKept));
}

void TPackage::AddFolder(ImageWriter& image, const std::string& folder) {
    if (!m_visited.enter(folder)) {
        // Reached again through a link: packing it twice could multiply without end.
        publish(text::folderSkipped(folder));
        return;
    }
    std::vector<ListedItem> items;
    try {
        listFolder(folder, items, [this](const std::string& name) { publish(text::adding(name)); });
    } catch (const sys::Error& error) {
        // A missing in_hxf is a tree with no files; any other folder that cannot be read
        // would leave its files out of the image.
        if (!(error.error() == ENOENT && folder.size() == m_rootLength && m_chosenSource.empty())) {
            fail(text::folderUnreadable(folder, std::strerror(error.error())));
        }
        return;
    }
    sortListing(items);
    for (const ListedItem& item : items) {
        checkTerminated();
        if (item.isFolder) {
            AddFolder(image, folder + item.name + sys::pathSeparator());
        } else {
            addFile(image, folder + item.name, item.isRegular);
        }
    }
}

void TPackage::addFile(ImageWriter& image, const std::string& path, bool isRegular) {
    const std::optional<std::string> name = encodeEntryName(path.substr(m_rootLength));
    if (!name) {
        fail(text::fileError(path, "名称含有GBK无法表示的字符"));
        return;
    }
    try {
        EntryWriter::checkName(*name);
    } catch (const NameOverLimit& over) {
        fail(text::fileError(path, text::nameOverLimit(over.size(), kNameLimit)));
        return;
    }
    // Unpacking would keep only the later of two entries with one name.
    if (const auto first = earlierFileStoredAs(image, *name, path)) {
        fail(text::fileError(path, text::sameStoredName(*first)));
        return;
    }
    // FIFOs, sockets and devices are never opened: opening them could block or act.
    if (!isRegular) {
        fail(text::fileError(path, "不是普通文件"));
        return;
    }
    sys::File source;
    std::int64_t length = 0;
    try {
        source = sys::File::openRead(path);
        const sys::FileStatus status = source.status();
        length = status.size;
        m_newestPacked = std::max(m_newestPacked, status.modified);
        if (isExplorersOwn(source, path)) {
            publish(text::explorerFileSkipped(path));
            return;
        }
    } catch (const sys::Error& error) {
        fail(text::fileError(path, error.reason()));
        return;
    }
    if (length >= kSizeLimit) {
        throw Refused(text::fileTooLarge(path));
    }
    if (image.size() + entryRecordSize(name->size(), length) +
            static_cast<std::int64_t>(kNumberSize) >=
        kSizeLimit) {
        throw Refused(text::imageTooLarge(m_target));
    }

    EntryWriter entry(image);
    const std::int64_t offset = image.size();
    entry.begin(*name, static_cast<std::uint32_t>(length));
    m_storedNames.add(NameHashes::hashOf(*name), offset);
    ++m_entries;
    try {
        entry.appendData(source, [this](std::uint64_t done) {
            reportProgress(m_dataDone + static_cast<std::int64_t>(done));
            checkTerminated();
        });
    } catch (const sys::Error& error) {
        if (error.path() != path) {
            throw;  // the image's own write
        }
        fail(text::fileError(path, error.reason()));
        return;
    }
    const std::uint32_t copied = entry.end();
    if (copied < length) {
        // The entry says how many bytes it holds; the file had more when packing began.
        m_filesShrank = true;
        publish(text::fileShrank(path));
    }
    m_dataDone += static_cast<std::int64_t>(copied);
    reportProgress(m_dataDone);
}

std::optional<std::string> TPackage::earlierFileStoredAs(ImageWriter& image,
                                                         const std::string& stored,
                                                         const std::string& path) const {
    const auto offset = m_storedNames.find(NameHashes::hashOf(stored), [&](std::int64_t at) {
        return storedNameAt(image.writtenSoFar(), at) == stored;  // two names' hashes may agree
    });
    if (!offset) {
        return std::nullopt;
    }
    return fileStoredAs(path.substr(0, m_rootLength), stored, path);
}

void TPackage::reportProgress(std::int64_t done) const {
    if (const auto& progress = frontEnd().progress) {
        progress(done, std::max(m_dataTotal, done));
    }
}

void TPackage::checkTerminated() const {
    if (Terminated() || sys::stopSignal() != 0) {
        throw Stopped();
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
    m_filesFailed = true;
    publish(std::move(line));
}

}  // namespace hxf
