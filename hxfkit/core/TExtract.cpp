/*
 * Takes an image apart entry by entry and writes the stored files below out_hxf, next to the
 * image. Execute opens and locks the image, then calls ExtractEntry until the input is used up.
 * The entries share one reader, and its position is the only thing that says where the next one
 * begins, so each path that gives up on a file still has to pass over that file's bytes. A failed
 * entry clears m_succeeded and publishes a line, but the loop goes on to the next.
 */
#include "TExtract.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "EntryName.h"
#include "File.h"
#include "FrontEnd.h"
#include "HxfLayout.h"
#include "ImageReader.h"
#include "StatusText.h"

namespace hxf {

namespace {

// Every chunk of entry data passes through this one buffer (1000 × 1024 bytes).
constexpr std::size_t kCopyBufferSize = 1'024'000;

// The separator goes only between parts: {"a", "b"} with '/' gives "a/b", and an empty list gives
// an empty string.
std::string joinParts(const std::vector<std::string>& parts, char separator) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += parts[i];
    }
    return joined;
}

}  // namespace

void TExtract::Execute() {
    m_succeeded = true;
    m_openError.clear();
    m_madeFolders.clear();
    File image;
    if (!FileName.empty()) {
        // Made absolute first, so that a bare name has a folder to put out_hxf in: "x.hxf" named
        // from /data unpacks into /data/out_hxf.
        m_imagePath = std::filesystem::absolute(FileName).string();
        const std::string outputFolder = joinPath(folderOf(m_imagePath), "out_hxf");
        makeFolder(outputFolder);
        try {
            image = File::openRead(m_imagePath);
            if (!image.tryLockExclusive()) {
                // Another job holds it: as if it were open elsewhere.
                m_openError = "cannot open " + m_imagePath + ": the image is in use by another job";
                // An empty File makes isOpen() false below, so a busy image takes the same way out
                // as one that failed to open.
                image = File();
            }
        } catch (const FileError& error) {
            m_openError = error.what();
        }
        if (image.isOpen()) {
            m_imageEnd = image.size();
            ImageReader reader(image, kHeaderSize, m_imageEnd, kCopyBufferSize);
            const auto& progress = frontEnd().progress;
            // m_imageEnd is the size taken just after opening; the second test ends the loop if
            // the reader reports its end sooner.
            while (reader.position() < m_imageEnd && !reader.atEnd()) {
                ExtractEntry(reader, outputFolder);
                if (progress) {
                    progress(reader.position(), m_imageEnd);
                }
            }
            if (const auto& error = reader.readError()) {
                fail(text::imageReadFailed(m_imagePath, error->reason()));
            }
            // Published whatever became of the entries; succeeded() carries the result.
            publish(std::string(text::kUnpackDone));
            image.close();
            return;
        }
    }
    // Reached only without an open image, since the unpacking branch returns above.
    m_succeeded = false;
    if (m_openError.empty()) {
        m_openError = "no image was named";
    }
    Synchronize([this] {
        frontEnd().messageBox(std::string(text::kOpenFailed), std::string(text::kErrorCaption),
                              m_openError);
    });
}

// `outputFolder` is a copy because it is extended below; the caller passes the same string for
// each entry.
void TExtract::ExtractEntry(ImageReader& image, std::string outputFolder) {
    std::uint8_t number[kNumberSize];
    if (image.read(number, kNumberSize) < kNumberSize) {
        fail(text::imageEndsInEntry(m_imagePath));
        return;
    }
    const std::uint32_t nameLength = readLe32(number);
    // Must come before the name is read, as `name` holds no more than kNameLimit bytes. Only the
    // number has been consumed here, so the next call reads on right behind it.
    if (nameLength == 0 || nameLength > kNameLimit) {
        publish(std::string(text::kBadNameLength));
        // Only the end marker, as the last bytes of the image, ends it cleanly.
        if (nameLength != kEndMarker || image.position() != m_imageEnd) {
            m_succeeded = false;
        }
        return;
    }
    char name[kNameLimit];
    if (image.read(name, nameLength) < nameLength) {
        fail(text::imageEndsInEntry(m_imagePath));
        return;
    }
    std::string_view stored(name, nameLength);
    // Cuts the name at its first zero byte, so "ab\0cd" becomes "ab"; without a zero byte, find
    // gives npos and the whole name stays.
    stored = stored.substr(0, stored.find('\0'));
    const std::vector<std::string> parts = decodeEntryName(stored);
    if (!staysInside(parts)) {
        fail(text::nameRefused(joinParts(parts, '\\')));
        skipEntryData(image);
        return;
    }

    outputFolder += '/';
    std::string folder = outputFolder;
    // Makes each folder level in turn and leaves out the last part, the file name: {"a", "b",
    // "c.txt"} makes a, then a/b. Writing i + 1 on the left avoids an unsigned wrap for an empty
    // list.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        folder += parts[i];
        makeFolder(folder);
        folder += '/';
    }
    const std::string fullPath = outputFolder + joinParts(parts, '/');
    publish(fullPath);

    // lstat looks at a link itself, so an old link is removed and not what it points to. A folder
    // of that name is left in place.
    struct stat existing {};
    if (::lstat(fullPath.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode)) {
        ::unlink(fullPath.c_str());  // a failure shows when the file is created
    }
    File out;
    try {
        out = File::create(fullPath);
    } catch (const FileError& error) {
        fail(text::createFailed(fullPath, error.reason()));
        skipEntryData(image);
        return;
    }

    std::uint8_t spacerAndLength[kSpacerSize + kNumberSize];
    if (image.read(spacerAndLength, sizeof spacerAndLength) < sizeof spacerAndLength) {
        fail(text::fileIncomplete(fullPath));
        return;
    }
    const std::uint32_t dataLength = readLe32(spacerAndLength + kSpacerSize);
    const ImageReader::CopyResult copy = image.copyTo(out, dataLength);
    if (copy.writeError) {
        fail(text::writeFailed(fullPath, copy.writeError->reason()));
        // Brings the reader to the next entry: with 3000 bytes of data and 1000 consumed, 2000 are
        // passed over.
        image.skip(dataLength - copy.consumed);
        out = File();
        ::unlink(fullPath.c_str());  // leave no half-written file behind
        return;
    }
    try {
        out.close();
    } catch (const FileError& error) {
        fail(text::writeFailed(fullPath, error.reason()));
        return;
    }
    // No write error and still too few bytes: the input gave out inside the data. What was written
    // stays on disk.
    if (copy.consumed < dataLength) {
        fail(text::fileIncomplete(fullPath));
    }
}

// Call it only when the name has been read and the spacer has not; from any other position it
// would take wrong bytes for the length.
void TExtract::skipEntryData(ImageReader& image) {
    std::uint8_t spacerAndLength[kSpacerSize + kNumberSize];
    if (image.read(spacerAndLength, sizeof spacerAndLength) == sizeof spacerAndLength) {
        image.skip(readLe32(spacerAndLength + kSpacerSize));
    }
}

void TExtract::makeFolder(const std::string& path) {
    // insert reports true only for a new path, so each folder costs one mkdir per run, however
    // many files it holds.
    if (m_madeFolders.insert(path).second) {
        ::mkdir(path.c_str(), 0777);  // a failure shows when a file in it is created
    }
}

void TExtract::ShowStatus() {
    frontEnd().statusLog(Status);
}

void TExtract::publish(std::string line) {
    // Set before Synchronize, because ShowStatus takes its text from Status.
    Status = std::move(line);
    Synchronize([this] { ShowStatus(); });
}

void TExtract::fail(std::string line) {
    m_succeeded = false;
    publish(std::move(line));
}

}  // namespace hxf
