// What an atomic file does the same on every system: when it opens what, and what a target
// that is no regular file gets. The steps that reach the disk are each system's own.
#include "AtomicFile.h"

#include <cerrno>

namespace sys {

AtomicFile::AtomicFile(const std::string& path, const Options& options)
    : m_target(followLinks(path)), m_options(options) {
    if (m_options.lockFolder) {
        lockFolder();
    }
    examineTarget(options.notRegular);
    if (!m_direct) {
        openNew();
    }
}

AtomicFile::~AtomicFile() {
    if (!m_committed) {
        discard();
    }
}

void AtomicFile::examineTarget(NotRegular notRegular) {
    const std::optional<FileKind> kind = kindAtTarget();
    if (!kind) {
        return;  // a new file
    }
    if (*kind != FileKind::Regular) {
        if (notRegular == NotRegular::Refuse) {
            // Devices, FIFOs, sockets and folders are never opened, let alone replaced.
            throw NotRegularTarget(*kind, m_target);
        }
        if (*kind == FileKind::Folder) {
            throw Error(EISDIR, "create", m_target);
        }
        openDirect(*kind);
        return;
    }
    openExisting();
    if (m_options.lockFolder && !m_existing.tryLockExclusive()) {
        throw InUse(m_target);
    }
}

}  // namespace sys
