/*
 * Reads an HXF image once and keeps in memory what a view needs to know of its file entries, with
 * their names packed into one string that small records point into. open empties the model, lets
 * verifyImage hand each entry to Reading::add, and then has finish build the tree, sort the
 * reasons and set m_ready. m_mutex guards the shared state, so a view may read entries while the
 * scan still adds more. Accessors such as entry take the lock, while helpers such as pathOf and
 * reasonOf take none and rely on their caller holding it.
 */
#include "hxf/workbench/OpenImage.h"

#include <algorithm>

#include "hxf/format/HxfLayout.h"
#include "hxf/names/ImageText.h"
#include "hxf/names/StatusText.h"
#include "hxf/names/WindowsHazard.h"
#include "names/CaseFolding.h"
#include "sys/File.h"
#include "sys/OutputFolder.h"
#include "text/Escaping.h"

namespace hxf::workbench {

namespace {

// Progress is told once this many entries more were read.
constexpr std::uint64_t kProgressStep = 4096;

// The names of the folders that unpack's file lies in, then its own name, resolved as unpack
// resolves them ("." and empty folder names dropped, ".." back one folder, never above
// out_hxf), with '\0', which no name holds, between them.
std::string pathKey(const std::vector<std::string>& parts) {
    std::string key;
    for (const std::string& part : sys::OutputFolder::resolve(parts)) {
        key += part;
        key += '\0';
    }
    // Each name was followed by a '\0'. The last one is removed, since a '\0' at the end would
    // read as one more, empty, name below the file.
    if (!key.empty()) {
        key.pop_back();
    }
    return key;
}

// Caps the length at 65535 instead of letting the cast wrap: 70000 gives 65535, not 4464.
std::uint16_t narrow(std::size_t size) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(size, UINT16_MAX));
}

// Whether `stored` is `path` with '\' for each '\0': then the path alone is kept.
bool isPathSpelt(std::string_view stored, std::string_view path) {
    if (stored.size() != path.size()) {
        return false;
    }
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // Example: stored "a\b.bin" matches the path "a", '\0', "b.bin" and need not be kept
        // twice. A stored "a\.\b.bin" resolves to that same path but differs in length, so it is
        // kept beside it.
        if (stored[i] != (path[i] == '\0' ? '\\' : path[i]) || stored[i] == '\0') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Keeps each file entry as the scan hands it over, with what unpack would do with it.
class OpenImage::Reading {
public:
    // Keeps references to both callbacks, so it must not outlive the call of open that made it.
    Reading(OpenImage& model, const sys::File& image, const Progress& progress,
            const std::function<bool()>& stopRequested)
        : m_model(model), m_progress(progress), m_stop(stopRequested), m_fileLength(image.size()) {}

    void add(const Entry& entry) {
        // Asked for each entry, even those that are no files, so that a stop takes effect between
        // any two. The exception leaves through verifyImage and is caught in open.
        if (m_stop && m_stop()) {
            throw Stopped();
        }
        if (!entry.isFile()) {
            return;
        }
        Record record;
        record.offset = entry.offset;
        record.dataLength = entry.dataLength;
        record.afterEndMarker = entry.afterEndMarker;
        // The data begins right after the entry's head, whose size depends on the length of the
        // name.
        const std::int64_t dataOffset = entry.offset + entryHeadSize(entry.nameLength);
        // An image may end inside the data or before it. With 1000 bytes in the file, data at 900
        // and a stated length of 300, 100 bytes are present; with data at 1200 the clamp gives 0.
        const auto present = static_cast<std::uint64_t>(
            std::clamp<std::int64_t>(m_fileLength - dataOffset, 0, entry.dataLength));
        record.kind = dataKindOf(entry.head, present, entry.dataLength);
        // The path keeps the spelling for display, while the key is what entries are sorted and
        // compared by. Only under Windows names do the two differ, as names there match regardless
        // of case.
        const std::string path = pathKey(entry.parts);
        const std::string key =
            m_model.m_options.windowsNames ? names::caseFolded(path) : std::string();
        record.storedLength = narrow(entry.stored.size());
        record.nameLength = narrow(entry.name.size());
        record.pathLength = narrow(path.size());
        // Zero means that the path serves as its own key. Without Windows names the key is empty,
        // which gives zero as well.
        record.keyLength = key == path ? 0 : narrow(key.size());
        record.storedIsPath = isPathSpelt(entry.stored, path);

        std::uint64_t count = 0;
        {
            // Names and record are added under one lock, so that a reader does not meet a record
            // whose names are still to come.
            const std::lock_guard lock(m_model.m_mutex);
            const auto index = static_cast<std::uint32_t>(m_model.m_records.size());
            // The names lie one after the other from here: the stored bytes unless the path can
            // restore them, the path, then the key if it differs. pathOf and keyOf find their part
            // by adding the lengths, so this order must match theirs.
            record.name = m_model.m_names.size();
            if (!record.storedIsPath) {
                m_model.m_names.append(entry.stored);
            }
            m_model.m_names.append(path);
            if (record.keyLength != 0) {
                m_model.m_names.append(key);
            }
            // judge changes the record in place, so it must run before the record is copied into
            // m_records.
            judge(entry, record, index);
            m_model.m_records.push_back(record);
            count = m_model.m_count.fetch_add(1) + 1;
        }
        // Told with the lock released: a view may read the entries from its callback.
        if (m_progress && count % kProgressStep == 0) {
            m_progress(count);
        }
    }

private:
    // What unpack decides of the entry's file before it creates anything: it skips names that
    // leave out_hxf and, where names follow the Windows rules, those Windows cannot take, and
    // no file name holds a '/'. Whether its file can be created among the others is decided
    // once every entry is known (buildTree).
    void judge(const Entry& entry, Record& record, std::uint32_t index) {
        // No reason is stored for a refused name; reasonOf builds it on demand from the stored
        // bytes.
        if (entry.refused) {
            record.fate = Fate::Refused;
            return;
        }
        if (const auto hazard = m_model.m_options.windowsNames
                                    ? windowsHazard(entry.name, entry.parts)
                                    : std::nullopt) {
            record.fate = Fate::SkippedOnWindows;
            const std::string name = shownName(entry.name, '\\');
            m_model.m_reasons.emplace_back(index, hazard->notGbk
                                                      ? hxf::text::notGbkOnWindows(name)
                                                      : hxf::text::windowsNameRefused(name));
            return;
        }
        for (const std::string& part : entry.parts) {
            if (part.find('/') != std::string::npos) {
                record.fate = Fate::CannotCreate;
                m_model.m_reasons.emplace_back(
                    index, "a '/' in a name makes no folder, and no file name can hold one");
                return;
            }
        }
    }

    OpenImage& m_model;
    const Progress& m_progress;
    const std::function<bool()>& m_stop;
    std::int64_t m_fileLength;
};

OpenImage::OpenImage(std::string path) : OpenImage(std::move(path), Options()) {}

OpenImage::OpenImage(std::string path, Options options)
    : m_path(std::move(path)), m_options(options) {}

// The tree's positions and the reasons' indices refer to m_records, so all of them are emptied
// together under one lock.
void OpenImage::clear() {
    const std::lock_guard lock(m_mutex);
    m_ready = false;
    m_count = 0;
    m_status.reset();
    m_records.clear();
    m_names.clear();
    m_reasons.clear();
    m_sorted.clear();
    m_position.clear();
    m_checks.clear();
    m_children.clear();
}

Outcome OpenImage::reload(const Progress& progress, const std::function<bool()>& stopRequested) {
    clear();
    return open(progress, stopRequested);
}

Outcome OpenImage::open(const Progress& progress, const std::function<bool()>& stopRequested) {
    clear();
    std::optional<Verification> verification;
    try {
        // Closed at the end of this block: the model holds no handle, and so no lock.
        const sys::File image = sys::File::openRead(m_path, sys::Input::RegularOnly);
        {
            const std::lock_guard lock(m_mutex);
            m_status = image.status();
        }
        Reading reading(*this, image, progress, stopRequested);
        // Names only, as of the image alone: out_hxf is not looked into.
        verification = verifyImage(image, {}, {}, m_options.windowsNames,
                                   [&reading](const Entry& entry) { reading.add(entry); });
    } catch (const Stopped&) {
        // Entries read before the stop stay in the model, but finish has not run: m_ready is still
        // false and there is no tree.
        return Outcome::stopped();
    } catch (const sys::Error& error) {
        clear();
        return Outcome::failed(error);
    }
    // The other ways out of the try block return, so verification holds a value here.
    finish(*verification);
    // Gives the final count, since add reports only at multiples of 4096: for 5000 entries it told
    // 4096, and this tells 5000.
    if (progress) {
        progress(m_count.load());
    }
    // A read error met during the scan is reported after finish, so what was read before it stays
    // usable. An error thrown as sys::Error empties the model instead.
    if (const auto& error = verification->scan.readError) {
        return Outcome::failed(*error);
    }
    return Outcome::done();
}

void OpenImage::finish(const Verification& verification) {
    const std::lock_guard lock(m_mutex);
    m_records.shrink_to_fit();
    m_names.shrink_to_fit();
    m_checks = verification.checks;
    // Must come before the sort: buildTree adds reasons in the order of the tree, while reasonOf
    // searches them by entry index.
    buildTree();
    std::stable_sort(m_reasons.begin(), m_reasons.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_ready = true;
}

std::int64_t OpenImage::imageSize() const {
    const std::lock_guard lock(m_mutex);
    return m_status ? m_status->size : 0;
}

std::string OpenImage::storedOf(const Record& record) const {
    if (!record.storedIsPath) {
        return m_names.substr(record.name, record.storedLength);
    }
    // The path is the stored name with '\0' for '\', so turning these back restores the stored
    // bytes exactly.
    std::string stored(pathOf(record));
    std::replace(stored.begin(), stored.end(), '\0', '\\');
    return stored;
}

std::string_view OpenImage::pathOf(const Record& record) const {
    const std::size_t stored = record.storedIsPath ? 0 : record.storedLength;
    return std::string_view(m_names).substr(record.name + stored, record.pathLength);
}

std::string_view OpenImage::keyOf(const Record& record) const {
    if (record.keyLength == 0) {
        return pathOf(record);
    }
    const std::size_t stored = record.storedIsPath ? 0 : record.storedLength;
    return std::string_view(m_names).substr(record.name + stored + record.pathLength,
                                            record.keyLength);
}

std::uint64_t OpenImage::presentOf(const Record& record) const {
    const std::int64_t length = m_status ? m_status->size : 0;
    const std::int64_t dataOffset = record.offset + entryHeadSize(record.storedLength);
    return static_cast<std::uint64_t>(
        std::clamp<std::int64_t>(length - dataOffset, 0, record.dataLength));
}

// Finds only an entry that begins exactly at offset. The binary search needs the records in
// ascending order of offset, which is the order the scan added them in.
std::uint32_t OpenImage::entryAtOffset(std::int64_t offset) const {
    const auto found = std::lower_bound(
        m_records.begin(), m_records.end(), offset,
        [](const Record& record, std::int64_t wanted) { return record.offset < wanted; });
    if (found == m_records.end() || found->offset != offset) {
        return kNoEntry;
    }
    return static_cast<std::uint32_t>(found - m_records.begin());
}

std::string OpenImage::reasonOf(std::uint32_t index) const {
    const Record& record = m_records[index];
    if (record.fate == Fate::Refused) {
        return hxf::text::nameRefused(
            shownName(std::string_view(storedOf(record)).substr(0, record.nameLength), '\\'));
    }
    // Stored reasons are looked up before twin is tested, because an entry that cannot be created
    // may also have a twin: the entry in its way.
    const auto found = std::lower_bound(m_reasons.begin(), m_reasons.end(), index,
                                        [](const std::pair<std::uint32_t, std::string>& reason,
                                           std::uint32_t wanted) { return reason.first < wanted; });
    if (found != m_reasons.end() && found->first == index) {
        return found->second;
    }
    if (record.fate == Fate::Replaced) {
        return "replaced by the file of a later entry";
    }
    if (record.twin != kNoEntry) {
        return "replaces the file of an earlier entry";
    }
    return {};
}

// Returns copies, so the result stays valid after the lock is released. An index out of range
// gives a default EntryInfo.
EntryInfo OpenImage::entry(std::uint32_t index) const {
    const std::lock_guard lock(m_mutex);
    EntryInfo info;
    if (index >= m_records.size()) {
        return info;
    }
    const Record& record = m_records[index];
    info.index = index;
    info.offset = record.offset;
    info.dataOffset = record.offset + entryHeadSize(record.storedLength);
    info.dataLength = record.dataLength;
    info.present = presentOf(record);
    info.afterEndMarker = record.afterEndMarker;
    std::string path(pathOf(record));
    std::replace(path.begin(), path.end(), '\0', '/');
    info.path = std::move(path);
    const std::string stored = storedOf(record);
    info.storedName = shownName(std::string_view(stored).substr(0, record.nameLength), '\\');
    info.storedBytes = escaping::shownLine(stored);
    info.kind = record.kind;
    info.kindText = describe(record.kind, m_options.language);
    info.fate = record.fate;
    info.reason = reasonOf(index);
    info.twin = record.twin;
    return info;
}

std::size_t OpenImage::nameBytes() const {
    const std::lock_guard lock(m_mutex);
    return m_names.capacity();
}

std::size_t OpenImage::bytesHeld() const {
    const std::lock_guard lock(m_mutex);
    // Capacities are counted rather than sizes, since reserved memory is held too.
    std::size_t bytes = m_records.capacity() * sizeof(Record) + m_names.capacity() +
                        (m_sorted.capacity() + m_position.capacity()) * sizeof(std::uint32_t);
    for (const auto& [index, reason] : m_reasons) {
        bytes += sizeof(index) + sizeof(reason) + reason.capacity();
    }
    for (const auto& [folder, children] : m_children) {
        bytes += sizeof(folder) + children.capacity() * sizeof(std::uint32_t) + 32;
    }
    return bytes;
}

}  // namespace hxf::workbench
