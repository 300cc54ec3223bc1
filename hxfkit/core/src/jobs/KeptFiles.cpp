/*
 * Moves files about to be replaced into a stamp folder and later restores, drops or keeps them.
 * The first setAside opens that folder; putBack and keepIfChanged work on a file already set
 * aside, and finish clears away what is empty.
 */
#include "KeptFiles.h"

#include <cerrno>
#include <cstring>

#include "hxf/names/EntryName.h"

namespace hxf {

namespace {

constexpr std::size_t kCompareChunk = 64 * 1024;
// Jobs that begin in one second each get a folder of their own; this many at most.
constexpr int kMostFoldersASecond = 1000;

}  // namespace

KeptFiles::KeptFiles(sys::OutputFolder& output, std::string stamp)
    : m_output(output), m_stamp(std::move(stamp)) {}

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
    m_root = m_output.openFolder(std::string(kKeptFolder), sys::OutputFolder::Making::IfMissing,
                                 &madeRoot);
    m_madeRoot = madeRoot;
    // With stamp S the names tried are S, S-2, S-3 and so on up to S-1000. Only EEXIST leads to
    // the next one; other errors are thrown at once.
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
    // Set only once both folders are open, so after a failure the next call tries again.
    m_open = true;
}

void KeptFiles::setAside(const std::vector<std::string>& parts) {
    openStampFolder();
    sys::OutputFolder::moveFile(m_output, m_stampFolder, parts);
}

void KeptFiles::putBack(const std::vector<std::string>& parts) {
    sys::OutputFolder::moveFile(m_stampFolder, m_output, parts);
}

bool KeptFiles::keepIfChanged(const std::vector<std::string>& parts) {
    try {
        if (!sameBytes(parts)) {
            return true;
        }
        m_stampFolder.removeFile(parts);
    } catch (const sys::Error&) {
        return true;  // what cannot be compared or dropped is kept: the line says where
    }
    return false;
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
