#include "hxf/jobs/TExtract.h"

#include <cerrno>

#include "KeptFiles.h"
#include "UnpackedNames.h"
#include "hxf/format/EntryReader.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageReader.h"
#include "hxf/jobs/FrontEnd.h"
#include "hxf/names/EntryName.h"
#include "hxf/names/ImageText.h"
#include "hxf/names/StatusText.h"
#include "hxf/names/WindowsHazard.h"
#include "sys/Clock.h"
#include "sys/File.h"
#include "sys/PathSyntax.h"
#include "sys/StopSignals.h"

namespace hxf {

namespace {

// Every chunk of entry data passes through this one buffer (1000 × 1024 bytes).
constexpr std::size_t kCopyBufferSize = 1'024'000;
// A pass over the names alone needs little of the data around them.
constexpr std::size_t kNamePassBufferSize = 64 * 1024;

// Thrown from the look at what an entry's file replaces.
struct IsTheImage {};
struct CannotKeep {
    std::string reason;
};

// Path parts joined by `separator`: '/' as the output folder's walk names a file, the
// system's separator as a path is shown.
std::string joinedPath(const std::vector<std::string>& parts, char separator) {
    std::string path;
    for (const std::string& part : parts) {
        if (!path.empty()) {
            path += separator;
        }
        path += part;
    }
    return path;
}

std::vector<std::string> splitAtSeparators(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find(sys::pathSeparator(), start);
        parts.push_back(path.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

}  // namespace

TExtract::TExtract() = default;
TExtract::~TExtract() = default;

void TExtract::Execute() {
    m_failed = false;
    m_counts = Counts();
    sys::File image;
    Outcome opened = Outcome::refused("no image was named");
    if (!FileName.empty()) {
        m_imagePath = sys::absolutePath(FileName);
        opened = openImage(image);
    }
    if (!opened.isDone()) {
        setOutcome(std::move(opened));
        Synchronize([this] {
            frontEnd().messageBox(std::string(text::kOpenFailed), std::string(text::kErrorCaption),
                                  outcome().message());
        });
        return;
    }
    m_imageId = image.id();
    if (m_filtered && !anyWanted(image)) {
        setOutcome(Outcome::done());  // found() says that no name is there
        return;
    }
    checkHeader(image);
    const std::string outputFolder = outputFolderPath();
    if (!m_filtered && !chooseForFilesThere(image, outputFolder)) {
        publish(std::string(text::kCancelled));
        setOutcome(Outcome::stopped());
        return;
    }
    const std::string stamp = sys::localTimeStamp();
    try {
        m_output = sys::OutputFolder::open(
            outputFolder, {.followLink = !m_chosenFolder.empty(), .makeFailureWins = true});
    } catch (const sys::LinkInWay& link) {
        fail(text::outputFolderIsLink(outputFolder, link.target()));
        setOutcome(Outcome::failed());
        return;
    } catch (const sys::Error& error) {
        fail(text::outputFolderUnusable(outputFolder, error.reason()));
        setOutcome(Outcome::failed());
        return;
    }
    m_outputFolder = outputFolder;
    // No entry reaches the kept folder, by any spelling of its name.
    m_output.reserveTopFolder(std::string(kKeptFolder));
    m_names = std::make_unique<UnpackedNames>(image, m_windowsNames);
    m_kept = std::make_unique<KeptFiles>(m_output, stamp);
    for (const KeptFiles::Unfinished& mark : m_kept->readUnfinished()) {
        publish(text::unpackInterrupted(mark.kept));
    }
    try {
        unpackInto(image, outputFolder);
        setOutcome(m_failed ? Outcome::failed() : Outcome::done());
    } catch (const Stopped&) {
        const sys::StopSignalsBlocked blocked;
        m_kept->finish();
        setOutcome(Outcome::stopped());
    }
    m_kept.reset();
    m_names.reset();
    m_output = sys::OutputFolder();
}

std::string TExtract::outputFolderPath() const {
    if (!m_chosenFolder.empty()) {
        return sys::absolutePath(m_chosenFolder);
    }
    return sys::joinPath(sys::folderOf(m_imagePath), "out_hxf");
}

void TExtract::setOnly(std::vector<std::vector<std::string>> names) {
    m_filtered = true;
    m_only = std::move(names);
    m_found.assign(m_only.size(), false);
}

bool TExtract::wanted(const std::vector<std::string>& parts) {
    if (!m_filtered) {
        return true;
    }
    bool wanted = false;
    for (std::size_t i = 0; i < m_only.size(); ++i) {
        if (m_only[i] == parts) {
            m_found[i] = true;
            wanted = true;
        }
    }
    return wanted;
}

Outcome TExtract::openImage(sys::File& image) {
    const std::string outputFolder = outputFolderPath();
    try {
        image = sys::File::openRead(m_imagePath, sys::Input::RegularOnly);
    } catch (const sys::NotRegularFile& error) {
        // Nothing is made for a pipe, a device or a folder: it holds no image.
        return Outcome::failed(error);
    } catch (const sys::Error& error) {
        // As the format's own tool does: out_hxf is made before the open fails.
        if (m_chosenFolder.empty() && error.verb() == "open") {
            sys::OutputFolder::make(outputFolder);
        }
        return Outcome::failed(error);
    }
    if (!image.tryLockExclusive()) {
        image = sys::File();
        if (m_chosenFolder.empty()) {
            sys::OutputFolder::make(outputFolder);
        }
        // Another job holds it: as if it were open elsewhere.
        return Outcome::refused("cannot open " + text::inUseByAnotherJob(m_imagePath));
    }
    return Outcome::done();
}

bool TExtract::chooseForFilesThere(const sys::File& image, const std::string& outputFolder) {
    m_leaveChanged = false;
    if (!frontEnd().choose) {
        return true;  // asked nothing: the files there are kept as they are replaced
    }
    const std::uint64_t there = countFilesThere(image, outputFolder);
    if (there == 0) {
        return true;
    }
    const auto answer = askUser(text::filesThereQuestion(there), m_imagePath,
                                {std::string(text::kKeepThenWrite), std::string(text::kLeaveThem),
                                 std::string(text::kCancel)});
    m_leaveChanged = answer == 1;
    return answer != 2;
}

std::uint64_t TExtract::countFilesThere(const sys::File& image, const std::string& outputFolder) {
    // As the job will open it: a link as out_hxf is refused, one the user chose followed.
    const auto folder = sys::statusOf(
        outputFolder, m_chosenFolder.empty() ? sys::Links::NoFollow : sys::Links::Follow);
    if (!folder || folder->kind != sys::FileKind::Folder) {
        return 0;
    }
    ImageReader input(image, kHeaderSize, image.size(), kNamePassBufferSize);
    EntryReader reader(input);
    std::uint64_t count = 0;
    while (const Entry* entry = reader.next()) {
        if (stopRequested()) {
            return count;  // the question then answers cancel at once
        }
        if (!entry->isFile() || entry->refused ||
            (m_windowsNames && windowsHazard(entry->name, entry->parts))) {
            continue;  // never written
        }
        const std::string path =
            outputFolder + sys::pathSeparator() +
            joinedPath(sys::OutputFolder::resolve(entry->parts), sys::pathSeparator());
        const auto status = sys::statusOf(path, sys::Links::NoFollow);
        if (status && status->kind == sys::FileKind::Regular && status->id != m_imageId) {
            ++count;
        }
    }
    return count;
}

bool TExtract::anyWanted(const sys::File& image) {
    ImageReader input(image, kHeaderSize, image.size(), kNamePassBufferSize);
    EntryReader reader(input);
    bool any = false;
    while (const Entry* entry = reader.next()) {
        if (stopRequested()) {
            return true;  // the job itself says that it stopped
        }
        if (entry->isFile() && wanted(entry->parts)) {
            any = true;
        }
    }
    return any;
}

void TExtract::checkHeader(const sys::File& image) {
    // The header is not needed to unpack, but a file without it is most likely no image
    // at all, and its "entries" would be nonsense: say so before them.
    std::string magic(kHeaderMagic.size(), '\0');
    std::size_t got = 0;
    try {
        got = image.readAt(magic.data(), magic.size(), kMagicOffset);
    } catch (const sys::Error&) {
        return;  // the read of the body reports it
    }
    if (image.size() <= static_cast<std::int64_t>(kHeaderSize) || got < magic.size() ||
        magic != kHeaderMagic) {
        publish(text::notHxfHeader(m_imagePath));
    }
}

void TExtract::unpackInto(const sys::File& image, const std::string& outputFolder) {
    m_imageEnd = image.size();
    ImageReader input(image, kHeaderSize, m_imageEnd, kCopyBufferSize);
    EntryReader reader(input);
    const auto& progress = frontEnd().progress;
    bool readToTheEnd = true;
    while (true) {
        if (stopRequested()) {
            stop(text::unpackStopped(m_imagePath));
        }
        const Entry* entry = reader.next();
        if (!entry) {
            break;
        }
        try {
            ExtractEntry(reader, *entry, outputFolder);
        } catch (const NameNotReadAgain& changed) {
            fail(text::imageReadFailed(m_imagePath, changed.error.reason()));
            readToTheEnd = false;
            break;
        }
        if (progress) {
            progress(input.position(), m_imageEnd);
        }
    }
    if (const auto& error = input.readError()) {
        fail(text::imageReadFailed(m_imagePath, error->reason()));
        readToTheEnd = false;
    }
    m_kept->finish();
    if (m_filtered) {
        // An extract names the files it wrote and ends with their count.
        publish(text::extractCounts(m_counts.written, m_counts.failed, m_counts.skipped,
                                    m_counts.kept));
        return;
    }
    if (readToTheEnd) {
        m_kept->dropUnfinished();  // every path of the image was written or passed over
    }
    reportFilesNotInImage(outputFolder);
    publish(text::unpackCounts(m_counts.written, m_counts.failed, m_counts.skipped, m_counts.kept));
    publish(std::string(text::kUnpackDone));
}

void TExtract::reportFilesNotInImage(const std::string& outputFolder) {
    std::uint64_t count = 0;
    try {
        m_output.forEachFile(
            [this, &count](const std::string& path) {
                if (stopRequested()) {
                    stop(text::unpackStopped(m_imagePath));
                }
                if (m_names->find(path) == UnpackedNames::kUnknown) {
                    ++count;
                }
            },
            [this](const sys::Error& error) {
                publish(text::folderUnreadable(error.path(), error.reason()));
            });
    } catch (const NameNotReadAgain& changed) {
        fail(text::imageReadFailed(m_imagePath, changed.error.reason()));
        return;  // no count is better than a wrong one
    }
    if (count > 0) {
        publish(text::filesNotInImage(count, outputFolder));
    }
}

void TExtract::ExtractEntry(EntryReader& image, const Entry& entry,
                            const std::string& outputFolder) {
    switch (entry.kind) {
        case EntryKind::EndMarker:
        case EntryKind::BadNameLength: {
            // Only the end marker, as the last bytes of the image, ends it cleanly.
            const bool clean =
                entry.kind == EntryKind::EndMarker && image.input().position() == m_imageEnd;
            // An extract tells only of an end that is not clean.
            if (!m_filtered || !clean) {
                publish(std::string(text::kBadNameLength));
            }
            m_failed = m_failed || !clean;
            return;
        }
        case EntryKind::Cut:
            fail(text::imageEndsInEntry(m_imagePath));
            return;
        case EntryKind::File:
            break;
    }
    if (!wanted(entry.parts)) {
        return;  // its data are passed over with the next entry
    }
    if (entry.refused) {
        skipEntry(text::nameRefused(shownName(entry.name, '\\')));
        return;  // its data are passed over with the next entry
    }
    if (m_windowsNames) {
        // Never written into a device, an alternate stream or a name Windows would change.
        if (const auto hazard = windowsHazard(entry.name, entry.parts)) {
            const std::string name = shownName(entry.name, '\\');
            skipEntry(hazard->notGbk ? text::notGbkOnWindows(name)
                                     : text::windowsNameRefused(name));
            return;
        }
    }

    const std::string fullPath =
        outputFolder + sys::pathSeparator() + shownName(entry.name, sys::pathSeparator());
    const std::string place = UnpackedNames::placeOf(entry.parts);
    m_names->record(place, entry.offset, UnpackedNames::kInImage);
    bool setAside = false;
    // What the new file replaces: never the image; a file of this job's own goes; any
    // other regular file is set aside until the new bytes are known.
    const auto lookAtOld = [&](const sys::FileStatus& found) {
        if (found.id == m_imageId) {
            throw IsTheImage();
        }
        // A file of this job's own, or the one an earlier job was writing when it was
        // killed, is no edit of the user's.
        if (found.kind != sys::FileKind::Regular ||
            m_names->find(place) == UnpackedNames::kWritten || m_kept->isUnfinished(place)) {
            return false;
        }
        try {
            m_kept->setAside(entry.parts);
        } catch (const sys::LinkInWay& link) {
            throw CannotKeep{link.what()};
        } catch (const sys::Error& error) {
            throw CannotKeep{error.what()};
        }
        setAside = true;
        return true;
    };
    sys::File out;
    try {
        out = m_output.create(entry.parts, lookAtOld);
        publish(fullPath);
    } catch (const IsTheImage&) {
        skipEntry(text::imageItselfSkipped(fullPath));
        return;
    } catch (const sys::ReservedFolder&) {
        skipEntry(text::nameRefused(shownName(entry.name, '\\')));
        return;
    } catch (const CannotKeep& keep) {
        failEntry(text::cannotKeep(fullPath, keep.reason));
        return;
    } catch (const sys::LinkInWay& link) {
        skipEntry(text::linkInWay(fullPath, outputFolder + sys::pathSeparator() + link.link(),
                                  link.target()));
        return;
    } catch (const sys::Error& error) {
        publish(fullPath);
        if (setAside) {
            putBack(entry, fullPath);
        }
        failEntry(text::createFailed(fullPath, error.reason()));
        return;
    }
    if (!writeData(image, entry, out, fullPath, setAside)) {
        return;
    }
    m_kept->doneWith(place);
    if (setAside && m_leaveChanged) {
        switch (m_kept->leaveIfChanged(entry.parts)) {
            case KeptFiles::Left:
                // The user's file is back in its place: no file of this job's.
                ++m_counts.skipped;
                publish(text::modifiedLeft(fullPath));
                return;
            case KeptFiles::KeptInstead:
                // Not written, and the user's file safe in .kept: the line says where.
                ++m_counts.skipped;
                ++m_counts.kept;
                publish(text::keptModified(fullPath, keptPath(fullPath)));
                return;
            case KeptFiles::Kept:
                ++m_counts.kept;
                publish(text::keptModified(fullPath, keptPath(fullPath)));
                break;
            case KeptFiles::Same:
                break;
        }
    }
    m_names->record(place, entry.offset, UnpackedNames::kWritten);
    if (setAside && !m_leaveChanged && m_kept->keepIfChanged(entry.parts)) {
        ++m_counts.kept;
        publish(text::keptModified(fullPath, keptPath(fullPath)));
    }
    if (image.dataLeft() > 0) {  // the image ended inside its data
        failEntry(text::fileIncomplete(fullPath));
        return;
    }
    ++m_counts.written;
}

bool TExtract::writeData(EntryReader& image, const Entry& entry, sys::File& out,
                         const std::string& fullPath, bool setAside) {
    ImageReader::CopyResult copy;
    try {
        copy = image.copyData(out, [this] { return stopRequested(); });
    } catch (const Stopped&) {
        const sys::StopSignalsBlocked blocked;
        m_output.discard(out);
        if (setAside) {
            putBack(entry, fullPath);
        }
        stop(text::unpackStoppedInFile(fullPath));
    }
    if (copy.writeError) {
        m_output.discard(out);  // leave no half-written file behind
        if (setAside) {
            putBack(entry, fullPath);
        }
        failEntry(text::writeFailed(fullPath, copy.writeError->reason()));
        return false;
    }
    try {
        m_output.commit(out);
    } catch (const sys::Error& error) {
        if (setAside) {
            putBack(entry, fullPath);
        }
        failEntry(text::writeFailed(fullPath, error.reason()));
        return false;
    }
    return true;
}

void TExtract::putBack(const Entry& entry, const std::string& fullPath) {
    try {
        m_kept->putBack(entry.parts);
    } catch (const sys::Error&) {
        // The old bytes are safe where they were set aside: say where.
        ++m_counts.kept;
        publish(text::keptModified(fullPath, keptPath(fullPath)));
    }
}

std::string TExtract::keptPath(const std::string& fullPath) const {
    // The shown path, resolved as the file's own path was.
    const std::string shown = fullPath.substr(m_outputFolder.size() + 1);
    const std::string stamped =
        sys::joinPath(sys::joinPath(m_outputFolder, kKeptFolder), m_kept->stampName());
    return sys::joinPath(stamped, joinedPath(sys::OutputFolder::resolve(splitAtSeparators(shown)),
                                             sys::pathSeparator()));
}

bool TExtract::stopRequested() const {
    return sys::stopSignal() != 0 || Terminated();
}

void TExtract::stop(const std::string& line) {
    const sys::StopSignalsBlocked blocked;
    publish(line);
    throw Stopped();
}

void TExtract::ShowStatus() {
    showStatus(Status);
}

void TExtract::publish(std::string line) {
    Status = std::move(line);
    Synchronize([this] { ShowStatus(); });
}

void TExtract::fail(std::string line) {
    m_failed = true;
    publish(std::move(line));
}

void TExtract::failEntry(std::string line) {
    ++m_counts.failed;
    fail(std::move(line));
}

void TExtract::skipEntry(std::string line) {
    ++m_counts.skipped;
    fail(std::move(line));
}

}  // namespace hxf
