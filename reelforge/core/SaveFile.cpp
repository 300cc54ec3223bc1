#include "SaveFile.h"

#include <cerrno>

#include "EInOutError.h"
#include "Interruption.h"

namespace reelforge {

namespace {

// OUT may be a device or a pipe (/dev/null, a FIFO): it is written as it is.
const sys::AtomicFile::Options kOutput{.notRegular = sys::AtomicFile::NotRegular::WriteDirectly};

sys::AtomicFile openOutput(const std::string& path) {
    throwIfStopped();
    try {
        return sys::AtomicFile(path, kOutput);
    } catch (const sys::NamesDevice&) {
        throw sys::NamesDevice(path);  // named as given
    } catch (const sys::Error& error) {
        if (error.error() == EINTR) {
            throwIfStopped();  // a stop ended the wait for a reader of a FIFO
        }
        throw EInOutError(error.error(), path);
    } catch (const sys::AtomicFile::NotRegularTarget&) {
        throw EInOutError(EINVAL, path);  // swapped for something else while it was opened
    }
}

}  // namespace

SaveFile::SaveFile(std::string path) : m_path(std::move(path)), m_file(openOutput(m_path)) {}

void SaveFile::write(const void* data, std::size_t size) {
    throwIfStopped();
    try {
        m_file.file().writeAll(data, size);
    } catch (const sys::Error& error) {
        if (error.error() == EINTR) {
            throwIfStopped();  // a stop cut a write to a pipe short
        }
        throw EInOutError(error.error(), m_path);
    }
}

void SaveFile::commit() {
    throwIfStopped();
    try {
        m_file.commit();
    } catch (const sys::Error& error) {
        throw EInOutError(error.error(), m_path);
    }
}

}  // namespace reelforge
