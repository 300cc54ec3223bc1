#include "KeptFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "UnpackedNames.h"
#include "hxf/names/EntryName.h"
#include "sys/FileStatus.h"
#include "sys/FolderListing.h"
#include "sys/PathSyntax.h"

namespace hxf {

namespace {

constexpr std::size_t kCompareChunk = 64 * 1024;
// Jobs that begin in one second each get a folder of their own; this many at most.
constexpr int kMostFoldersASecond = 1000;
constexpr std::string_view kMarkSuffix = ".unfinished";
// A mark names one path: a name of 400 bytes decodes to at most 800.
constexpr std::size_t kLongestMark = 4096;

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

KeptFiles::KeptFiles(sys::OutputFolder& output, std::string stamp)
    : m_output(output),
      m_stamp(std::move(stamp)),
      m_rootWasThere(sys::statusOf(sys::joinPath(output.path(), kKeptFolder), sys::Links::NoFollow)
                         .has_value()) {}

KeptFiles::~KeptFiles() {
    try {
        finish();
    } catch (const sys::Error&) {
        // Only empty folders could stay; a destructor has no one to tell.
    }
}

void KeptFiles::openStampFolder() {
    if (m_open) {
        return;
    }
    bool madeRoot = false;
    sys::OutputFolder root = m_output.openFolder(std::string(kKeptFolder),
                                                 sys::OutputFolder::Making::IfMissing, &madeRoot);
    if (!madeRoot && !m_rootWasThere) {
        // Made while this job ran, and not by the keeping: nothing is kept in it.
        throw sys::Error(EEXIST, "use", sys::joinPath(m_output.path(), kKeptFolder));
    }
    m_root = std::move(root);
    m_madeRoot = madeRoot;
    for (int n = 1;; ++n) {
        const std::string name = n == 1 ? m_stamp : m_stamp + '-' + std::to_string(n);
        try {
            m_stampFolder = m_root.openFolder(name, sys::OutputFolder::Making::MustBeNew);
            m_stampName = name;
            break;
        } catch (const sys::Error& error) {
            if (error.error() != EEXIST || n == kMostFoldersASecond) {
                throw;
            }
        }
    }
    m_open = true;
}

void KeptFiles::setAside(const std::vector<std::string>& parts) {
    openStampFolder();
    sys::OutputFolder::moveFile(m_output, m_stampFolder, parts);
    // Marked only once the file is safe: a mark never names a path that holds the user's file.
    try {
        writeMark(parts);
    } catch (...) {
        sys::OutputFolder::moveFile(m_stampFolder, m_output, parts);
        throw;
    }
}

void KeptFiles::putBack(const std::vector<std::string>& parts) {
    sys::OutputFolder::moveFile(m_stampFolder, m_output, parts);
    removeMark();
}

void KeptFiles::writeMark(const std::vector<std::string>& parts) {
    const std::string place = UnpackedNames::placeOf(parts);
    sys::File mark = m_root.create({m_stampName + std::string(kMarkSuffix)});
    try {
        mark.writeAll(place.data(), place.size());
    } catch (...) {
        m_root.discard(mark);
        throw;
    }
    m_root.commit(mark);
    m_marked = true;
}

void KeptFiles::removeMark() {
    if (!m_marked) {
        return;
    }
    m_marked = false;
    try {
        m_root.removeFile({m_stampName + std::string(kMarkSuffix)});
    } catch (const sys::Error&) {
        // A mark left behind only makes the next job say where the file is kept.
    }
}

const std::vector<KeptFiles::Unfinished>& KeptFiles::readUnfinished() {
    const std::string root = sys::joinPath(m_output.path(), kKeptFolder);
    const auto status = sys::statusOf(root, sys::Links::NoFollow);
    if (!status || status->kind != sys::FileKind::Folder) {
        return m_unfinished;
    }
    std::vector<std::string> marks;
    try {
        sys::listFolder(root, sys::HiddenItems::Keep, [&marks](sys::FolderItem&& item) {
            if (item.isRegular && endsWith(item.name, kMarkSuffix)) {
                marks.push_back(std::move(item.name));
            }
        });
        sys::OutputFolder folder =
            m_output.openFolder(std::string(kKeptFolder), sys::OutputFolder::Making::IfMissing);
        for (std::string& mark : marks) {
            sys::File file = folder.openRead({mark});
            std::string place(static_cast<std::size_t>(std::min<std::int64_t>(
                                  file.size(), static_cast<std::int64_t>(kLongestMark))),
                              '\0');
            place.resize(file.read(place.data(), place.size()));
            const std::string stamp = mark.substr(0, mark.size() - kMarkSuffix.size());
            std::string kept = sys::joinPath(root, stamp);
            for (const std::string& part : givenNameParts(place)) {
                kept = sys::joinPath(kept, part);
            }
            m_unfinished.push_back({std::move(mark), std::move(kept), std::move(place)});
        }
    } catch (const sys::Error&) {
        // .kept cannot be read (or is a link): nothing in it is trusted.
    } catch (const sys::LinkInWay&) {
    }
    return m_unfinished;
}

bool KeptFiles::isUnfinished(const std::string& place) const {
    return std::any_of(m_unfinished.begin(), m_unfinished.end(),
                       [&place](const Unfinished& mark) { return mark.place == place; });
}

void KeptFiles::removeEarlierMark(const Unfinished& mark) {
    try {
        m_output.openFolder(std::string(kKeptFolder), sys::OutputFolder::Making::IfMissing)
            .removeFile({mark.mark});
    } catch (const sys::Error&) {
    } catch (const sys::LinkInWay&) {
        // Left for the next job, which says it again.
    }
}

void KeptFiles::doneWith(const std::string& place) {
    std::erase_if(m_unfinished, [&](const Unfinished& mark) {
        if (mark.place != place) {
            return false;
        }
        removeEarlierMark(mark);
        return true;
    });
}

void KeptFiles::dropUnfinished() {
    for (const Unfinished& mark : m_unfinished) {
        removeEarlierMark(mark);
    }
    m_unfinished.clear();
}

bool KeptFiles::keepIfChanged(const std::vector<std::string>& parts) {
    removeMark();
    try {
        if (!sameBytes(parts)) {
            return true;
        }
    } catch (const sys::Error&) {
        return true;  // what cannot be compared is kept: the line says where
    }
    return !dropKept(parts);
}

bool KeptFiles::dropKept(const std::vector<std::string>& parts) {
    try {
        m_stampFolder.removeFile(parts);
    } catch (const sys::Error&) {
        return false;  // kept: the line says where
    }
    return true;
}

KeptFiles::Restored KeptFiles::leaveIfChanged(const std::vector<std::string>& parts) {
    bool same = false;
    try {
        same = sameBytes(parts);
    } catch (const sys::Error&) {
        // what cannot be compared is taken for changed
    }
    if (same) {
        removeMark();
        return dropKept(parts) ? Same : Kept;
    }
    try {
        m_output.removeFile(parts);
    } catch (const sys::Error&) {
        removeMark();
        return Kept;  // the replacement stays; the line says where the user's file is
    }
    try {
        putBack(parts);
    } catch (const sys::Error&) {
        removeMark();
        return KeptInstead;
    }
    return Left;
}

bool KeptFiles::sameBytes(const std::vector<std::string>& parts) {
    sys::File kept = m_stampFolder.openRead(parts);
    sys::File written = m_output.openRead(parts);
    if (kept.size() != written.size()) {
        return false;
    }
    m_kept.resize(kCompareChunk);
    m_written.resize(kCompareChunk);
    while (true) {
        const std::size_t got = kept.read(m_kept.data(), m_kept.size());
        // Asking for exactly as many bytes as the kept file gave keeps both files in step. A
        // shorter answer counts as a difference, so the old file stays.
        if (written.read(m_written.data(), got) != got ||
            std::memcmp(m_kept.data(), m_written.data(), got) != 0) {
            return false;
        }
        // Zero bytes from both means the end was reached without a difference; two empty files get
        // here on the first pass.
        if (got == 0) {
            return true;
        }
    }
}

void KeptFiles::finish() {
    if (!m_open) {
        return;
    }
    // Cleared first, so a second call, such as the destructor's, does nothing even if a step below
    // throws.
    m_open = false;
    // Folders go from the inside out, since each can be removed only once it is empty. A root that
    // was there before this job stays, even when empty.
    m_stampFolder.removeEmptyFolders();
    m_stampFolder = sys::OutputFolder();
    m_root.removeFolderIfEmpty(m_stampName);
    m_root = sys::OutputFolder();
    if (m_madeRoot) {
        m_output.removeFolderIfEmpty(std::string(kKeptFolder));
    }
}

}  // namespace hxf
