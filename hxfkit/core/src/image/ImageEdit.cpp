#include "hxf/image/ImageEdit.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "NewDataCheck.h"
#include "hxf/format/EntryReader.h"
#include "hxf/format/EntryWriter.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageReader.h"
#include "hxf/format/ImageWriter.h"
#include "hxf/image/EntryLookup.h"
#include "hxf/names/EntryName.h"
#include "hxf/names/ImageText.h"
#include "hxf/payload/Payload.h"
#include "names/WindowsNames.h"
#include "sys/File.h"
#include "sys/FileStatus.h"
#include "sys/StopSignals.h"

namespace hxf {

namespace {

// Only names are read in the first pass; the data are passed over.
constexpr std::size_t kScanBufferSize = 64 * 1024;

bool startsWith(const std::vector<std::string>& whole, const std::vector<std::string>& start) {
    return start.size() < whole.size() && std::equal(start.begin(), start.end(), whole.begin());
}

std::string shown(std::string_view name) {
    return shownLine(name);
}

// The file of a resolved name as Windows finds it: each part by its windowsFileKey, so that
// the names of one file there (in another case, with a trailing dot or space) are alike.
std::vector<std::string> windowsKeys(const std::vector<std::string>& resolved) {
    std::vector<std::string> keys;
    for (const std::string& part : resolved) {
        keys.push_back(names::windowsFileKey(part));
    }
    return keys;
}

// What the first pass learns about the image and the entry named.
struct ImageFacts {
    std::int64_t length = 0;
    const char* matchProblem = nullptr;  // the named entry cannot be taken out whole
    std::int64_t matchStart = 0;
    std::int64_t matchEnd = 0;
    std::string matchStored;  // its name's bytes as stored, and its spacer byte
    std::uint8_t matchSpacer = kSpacer;
    std::uint32_t matchDataLength = 0;
    std::int64_t firstEndMarker = -1;
    bool inWalkOrder = true;
    std::int64_t walkPlace = -1;  // the first entry that the new one comes before
    std::string inTheWay;         // a file where the new one needs a folder, or the reverse
    std::string twin;             // a file that is the new one's on Windows, or on a FAT card
};

ImageFacts examine(const sys::File& image, const ImageEdit& edit, EntryLookup& lookup,
                   const std::vector<std::string>& newParts) {
    ImageFacts facts;
    facts.length = image.size();
    ImageReader reader(image, kHeaderSize, facts.length, kScanBufferSize);
    EntryReader entries(reader);
    std::vector<std::string> previous;
    // The file the new entry makes, as unpacking would name it, keyed as Windows finds it.
    const std::optional<std::vector<std::string>> resolved =
        edit.kind == EditKind::Add ? resolvedName(givenNameParts(edit.name)) : std::nullopt;
    const std::optional<std::vector<std::string>> added =
        resolved ? std::optional(windowsKeys(*resolved)) : std::nullopt;
    while (const Entry* entry = entries.next()) {
        const bool beforeEnd = facts.firstEndMarker < 0;
        if (entry->kind == EntryKind::EndMarker) {
            facts.firstEndMarker = beforeEnd ? entry->offset : facts.firstEndMarker;
            continue;
        }
        if (!entry->isFile()) {
            facts.inWalkOrder = facts.inWalkOrder && !beforeEnd;
            continue;
        }
        if (lookup.consider(*entry)) {
            facts.matchStart = entry->offset;
            facts.matchEnd = entry->end();
            facts.matchStored = std::string(entry->stored);
            facts.matchSpacer = entry->spacer;
            facts.matchDataLength = entry->dataLength;
            facts.matchProblem = entry->complete ? nullptr : "the image ends inside it";
        }
        if (!added) {
            continue;
        }
        if (const std::optional<std::vector<std::string>> file = resolvedName(entry->parts)) {
            const std::vector<std::string> keys = windowsKeys(*file);
            if (facts.twin.empty() && keys == *added) {
                facts.twin = std::string(entry->name);
            }
            if (facts.inTheWay.empty() && (startsWith(*added, keys) || startsWith(keys, *added))) {
                facts.inTheWay = std::string(entry->name);
            }
        }
        if (beforeEnd) {
            std::vector<std::string> parts = storedNameParts(entry->name);
            if (!previous.empty() && walkLess(parts, previous)) {
                facts.inWalkOrder = false;
            }
            if (facts.walkPlace < 0 && walkLess(newParts, parts)) {
                facts.walkPlace = entry->offset;
            }
            previous = std::move(parts);
        }
    }
    if (const auto& error = reader.readError()) {
        throw *error;
    }
    return facts;
}

// The entry that Replace or Remove changes: exactly one must be meant.
void checkOneMatch(const std::string& which, const EntryLookup& lookup, const ImageFacts& facts) {
    if (lookup.matchCount() == 0) {
        throw Refused(which + ": no entry of this name" + lookup.hintText());
    }
    if (lookup.matchCount() > 1) {
        const std::string count = std::to_string(lookup.matchCount());
        if (lookup.matchesShareOneName()) {
            throw Refused(which + ": stored " + count + " times; which one is meant is not clear");
        }
        throw Refused(which + ": names " + count + " entries (" + lookup.matchNames() +
                      "); which one is meant is not clear");
    }
    if (facts.matchProblem != nullptr) {
        throw Refused(which + ": " + facts.matchProblem);
    }
}

// What a check of the new data needs to know of the entry it goes into.
DataTarget targetOf(const ImageEdit& edit, const sys::File& image, const ImageFacts& facts,
                    const std::string& storedName) {
    DataTarget target;
    if (edit.kind != EditKind::Replace) {
        target.storedName = storedName;
        return target;
    }
    target.storedName = facts.matchStored.substr(0, facts.matchStored.find('\0'));
    target.oldLength = facts.matchDataLength;
    target.oldHead.resize(std::min<std::size_t>(facts.matchDataLength, kPayloadHeadSize));
    const std::int64_t dataStart = facts.matchEnd - facts.matchDataLength;
    target.oldHead.resize(image.readAt(target.oldHead.data(), target.oldHead.size(), dataStart));
    return target;
}

// The image to read, when the new one goes elsewhere: a regular file, and not the file
// that the new one would replace (the same file, however its path is spelt).
sys::File openSource(const std::string& path, const std::string& output) {
    sys::File image;
    try {
        image = sys::File::openRead(path, sys::Input::RegularOnly);
    } catch (const sys::NotRegularFile&) {
        throw Refused(shown(path) + ": not a regular file");
    }
    const std::optional<sys::FileStatus> there = sys::statusOf(output);
    if (there && there->id == image.id()) {
        throw Refused(shown(output) + ": the same file as " + shown(path) +
                      "; the new image must go to another file, nothing was written");
    }
    return image;
}

// The file whose bytes become an entry's data: a regular file below 2 GiB.
sys::File openData(const std::string& path) {
    sys::File file;
    try {
        file = sys::File::openRead(path, sys::Input::RegularOnly);
    } catch (const sys::NotRegularFile&) {
        throw Refused(shown(path) + ": not a regular file");
    }
    if (file.size() >= kSizeLimit) {
        throw Refused(shown(path) + ": 2 GiB or more, more than an image can hold");
    }
    return file;
}

// The stored form of a name a person gave, checked as unpacking would check it.
std::string storedNameFor(const std::string& given, const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (part.empty() || part == "." || part == "..") {
            throw Refused(shown(given) + ": not a file name (an empty, . or .. part)");
        }
        joined += (joined.empty() ? "" : "/") + part;
    }
    const std::optional<std::string> stored = encodeEntryName(joined);
    if (!stored) {
        throw Refused(shown(given) + ": holds a character that GBK cannot hold");
    }
    try {
        EntryWriter::checkName(*stored);
    } catch (const NameOverLimit& over) {
        throw Refused(shown(given) + ": " + over.what());
    }
    if (stored->find('\0') != std::string::npos) {
        throw Refused(shown(given) + ": " + NameOverLimit(stored->size()).what());
    }
    return *stored;
}

class Copier {
public:
    Copier(ImageWriter& writer, const std::function<bool()>& stopRequested)
        : m_writer(writer), m_stopRequested(stopRequested) {}

    // Appends `size` bytes of `source` from `offset` on; `what` names it when it has fewer.
    void copy(sys::File& source, std::int64_t offset, std::int64_t size, const std::string& what) {
        const auto want = static_cast<std::uint64_t>(size);
        std::uint64_t got = 0;
        if (m_writer.size() >= static_cast<std::int64_t>(kHeaderSize)) {
            got = m_writer.appendRange(source, offset, want, stop());  // copied in the kernel
        } else {
            source.seek(offset);
            got = m_writer.appendFrom(source, want, stop());
        }
        if (got < want) {
            throw Refused(shown(what) + ": became shorter while it was read");
        }
    }

    // Appends the data that `entry` announced, from the start of `source`, and ends it.
    void copyData(EntryWriter& entry, const sys::File& source, std::uint32_t size,
                  const std::string& what) {
        if (entry.appendDataRange(source, 0, stop()) < size) {
            throw Refused(shown(what) + ": became shorter while it was read");
        }
        entry.end();
    }

private:
    // Called after each chunk: ends the edit when a stop is asked for.
    std::function<void(std::uint64_t)> stop() const {
        return [this](std::uint64_t) {
            if (m_stopRequested && m_stopRequested()) {
                throw Stopped();
            }
        };
    }

    ImageWriter& m_writer;
    const std::function<bool()>& m_stopRequested;
};

}  // namespace

std::vector<std::string> storedNameParts(std::string_view name) {
    std::vector<std::string> parts = decodeEntryName(name);
    if (gbkToUtf8(name)) {
        for (std::string& part : parts) {
            part = utf8ToGbk(part).value_or(part);  // a GBK name's parts come back whole
        }
    }
    return parts;
}

bool walkLess(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::size_t levels = std::min(a.size(), b.size());
    for (std::size_t level = 0; level < levels; ++level) {
        const bool bothFolders = level + 1 < a.size() && level + 1 < b.size();
        if (bothFolders && a[level] == b[level]) {
            continue;  // the same folder: the next level decides
        }
        return NameLess(a[level], b[level]);
    }
    return false;
}

EditResult editImage(const ImageEdit& edit, const EditOptions& options,
                     const std::function<bool()>& stopRequested) {
    std::string storedName;
    std::vector<std::string> newParts;
    if (edit.kind == EditKind::Add) {
        storedName = storedNameFor(edit.name, givenNameParts(edit.name));
        newParts = storedNameParts(storedName);
    }
    sys::File data;
    if (edit.kind != EditKind::Remove) {
        data = openData(edit.file);
    }

    std::optional<ImageWriter> writer;
    sys::File image;
    if (options.output.empty()) {
        writer.emplace(edit.image);  // refuses an image that another job holds
        if (!writer->targetExisted()) {
            throw sys::Error(ENOENT, "open", edit.image);
        }
        image = sys::File::openRead(edit.image);
    } else {
        image = openSource(edit.image, options.output);
        writer.emplace(options.output);
    }
    if (image.size() < static_cast<std::int64_t>(kHeaderSize)) {
        throw Refused(shown(edit.image) + ": shorter than the 64-byte header of an image");
    }
    EntryLookup lookup(edit.name);
    const ImageFacts facts = examine(image, edit, lookup, newParts);

    const std::string which = shown(edit.image) + ": " + shown(edit.name);
    std::int64_t cutFrom = 0;  // the bytes from cutFrom to cutTo give way to the new entry
    std::int64_t cutTo = 0;
    if (edit.kind == EditKind::Add) {
        if (lookup.matchCount() > 0 || !facts.twin.empty()) {
            const std::string there =
                lookup.matchCount() > 0 ? lookup.matchNames() : shownName(facts.twin);
            throw Refused(which + ": an entry of this name is already there" +
                          (there == shownName(storedName) ? "" : " (" + there + ")"));
        }
        if (!facts.inTheWay.empty()) {
            throw Refused(which + ": the entry " + shownName(facts.inTheWay) +
                          " is in the way (a file cannot also be a folder)");
        }
        cutFrom =
            facts.inWalkOrder && facts.walkPlace >= 0 ? facts.walkPlace : facts.firstEndMarker;
        if (cutFrom < 0) {
            throw Refused(which +
                          ": the entries reach no end marker, so there is no place "
                          "to add it");
        }
        cutTo = cutFrom;
    } else {
        checkOneMatch(which, lookup, facts);
        cutFrom = facts.matchStart;
        cutTo = facts.matchEnd;
    }
    std::vector<std::string> warnings;
    if (edit.kind != EditKind::Remove) {
        warnings = checkNewData(which, targetOf(edit, image, facts, storedName), data,
                                shown(edit.file), options.force);
    }

    const std::int64_t dataLength = data.isOpen() ? data.size() : 0;
    // A replaced entry keeps its stored name and spacer byte as they were.
    if (edit.kind == EditKind::Replace) {
        storedName = facts.matchStored;
    }
    const std::uint8_t spacer = edit.kind == EditKind::Replace ? facts.matchSpacer : kSpacer;
    const std::int64_t added =
        edit.kind == EditKind::Remove ? 0 : entryRecordSize(storedName.size(), dataLength);
    const std::int64_t newSize = facts.length - (cutTo - cutFrom) + added;
    if (newSize >= kSizeLimit) {
        throw Refused(which + ": the image would reach 2 GiB");
    }

    try {
        Copier copier(*writer, stopRequested);
        const std::uint8_t header[kHeaderSize] = {};
        writer->append(header, sizeof header);
        copier.copy(image, kHeaderSize, cutFrom - static_cast<std::int64_t>(kHeaderSize),
                    edit.image);
        if (edit.kind != EditKind::Remove) {
            EntryWriter entry(*writer);
            entry.begin(storedName, static_cast<std::uint32_t>(dataLength), spacer);
            copier.copyData(entry, data, static_cast<std::uint32_t>(dataLength), edit.file);
        }
        copier.copy(image, cutTo, facts.length - cutTo, edit.image);
        if (stopRequested && stopRequested()) {
            throw Stopped();
        }
        const sys::StopSignalsBlocked blocked;  // from here the image is finished, not abandoned
        image.close();                          // Windows replaces no file that is still open
        const std::uint32_t checksum = writer->commit();
        return {cutFrom, static_cast<std::uint32_t>(dataLength), newSize, checksum,
                std::move(warnings)};
    } catch (...) {
        const sys::StopSignalsBlocked blocked;  // a second signal must not cut the clean-up short
        writer->discard();
        throw;
    }
}

}  // namespace hxf
