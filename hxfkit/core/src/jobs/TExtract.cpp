#include "hxf/jobs/TExtract.h"

#include <cerrno>
#include <filesystem>

#include "hxf/format/EntryReader.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageReader.h"
#include "hxf/jobs/FrontEnd.h"
#include "hxf/names/EntryName.h"
#include "hxf/names/ImageText.h"
#include "hxf/names/StatusText.h"
#include "sys/File.h"
#include "sys/StopSignals.h"

namespace hxf {

namespace {

// Every chunk of entry data passes through this one buffer (1000 × 1024 bytes).
constexpr std::size_t kCopyBufferSize = 1'024'000;

}  // namespace

void TExtract::Execute() {
    m_failed = false;
    sys::File image;
    Outcome opened = Outcome::refused("no image was named");
    if (!FileName.empty()) {
        m_imagePath = std::filesystem::absolute(FileName).string();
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
    checkHeader(image);
    const std::string outputFolder = outputFolderPath();
    try {
        m_output = sys::OutputFolder::open(outputFolder, {.followLink = !m_chosenFolder.empty()});
    } catch (const sys::LinkInWay& link) {
        fail(text::outputFolderIsLink(outputFolder, link.target()));
        setOutcome(Outcome::failed());
        return;
    } catch (const sys::Error& error) {
        fail(text::outputFolderUnusable(outputFolder, error.reason()));
        setOutcome(Outcome::failed());
        return;
    }
    try {
        unpackInto(image, outputFolder);
        setOutcome(m_failed ? Outcome::failed() : Outcome::done());
    } catch (const Stopped&) {
        setOutcome(Outcome::stopped());
    }
    m_output = sys::OutputFolder();
}

std::string TExtract::outputFolderPath() const {
    if (!m_chosenFolder.empty()) {
        return std::filesystem::absolute(m_chosenFolder).string();
    }
    return joinPath(folderOf(m_imagePath), "out_hxf");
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
    while (true) {
        if (stopRequested()) {
            stop(text::unpackStopped(m_imagePath));
        }
        const Entry* entry = reader.next();
        if (!entry) {
            break;
        }
        ExtractEntry(reader, *entry, outputFolder);
        if (progress) {
            progress(input.position(), m_imageEnd);
        }
    }
    if (const auto& error = input.readError()) {
        fail(text::imageReadFailed(m_imagePath, error->reason()));
    }
    publish(std::string(text::kUnpackDone));
}

void TExtract::ExtractEntry(EntryReader& image, const Entry& entry,
                            const std::string& outputFolder) {
    switch (entry.kind) {
        case EntryKind::EndMarker:
        case EntryKind::BadNameLength:
            publish(std::string(text::kBadNameLength));
            // Only the end marker, as the last bytes of the image, ends it cleanly.
            if (entry.kind != EntryKind::EndMarker || image.input().position() != m_imageEnd) {
                m_failed = true;
            }
            return;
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
        fail(text::nameRefused(shownName(entry.name, '\\')));
        return;  // its data are passed over with the next entry
    }

    const std::string fullPath = outputFolder + '/' + shownName(entry.name);
    sys::File out;
    try {
        out = m_output.create(entry.parts);
        publish(fullPath);
    } catch (const sys::LinkInWay& link) {
        fail(text::linkInWay(fullPath, outputFolder + '/' + link.link(), link.target()));
        return;
    } catch (const sys::Error& error) {
        publish(fullPath);
        fail(text::createFailed(fullPath, error.reason()));
        return;
    }

    ImageReader::CopyResult copy;
    try {
        copy = image.copyData(out, [this] { return stopRequested(); });
    } catch (const Stopped&) {
        const sys::StopSignalsBlocked blocked;
        m_output.discard(out);
        stop(text::unpackStoppedInFile(fullPath));
    }
    if (copy.writeError) {
        m_output.discard(out);  // leave no half-written file behind
        fail(text::writeFailed(fullPath, copy.writeError->reason()));
        return;
    }
    try {
        m_output.commit(out);
    } catch (const sys::Error& error) {
        fail(text::writeFailed(fullPath, error.reason()));
        return;
    }
    if (copy.consumed < entry.dataLength) {
        fail(text::fileIncomplete(fullPath));
    }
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

}  // namespace hxf
