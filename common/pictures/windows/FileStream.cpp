/*
 * Serves a codec's reads from a file by offset, with the position kept in the stream and the size
 * fixed when it is made. Seek moves the position, and Read continues from it and advances it. An
 * exception under Read is caught and held until the stream's owner calls rethrowFailure(), so that
 * call belongs after the codec calls that may have read. The object deletes itself when its last
 * reference is released, and calls that would change the file are refused.
 */
#include "pictures/windows/FileStream.h"

#include <algorithm>
#include <utility>

namespace pictures {

FileStream* FileStream::create(sys::File& file) {
    return new FileStream(file, static_cast<std::uint64_t>(file.size()));
}

void FileStream::rethrowFailure() {
    if (m_failure) {
        // The slot is emptied before the throw, since Read keeps a new failure only while it is
        // empty.
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    }
}

HRESULT FileStream::QueryInterface(REFIID id, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_ISequentialStream) ||
        IsEqualIID(id, IID_IStream)) {
        *object = static_cast<IStream*>(this);
        // The pointer handed out is a reference of its own, which the caller must Release.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG FileStream::AddRef() {
    return ++m_references;
}

ULONG FileStream::Release() {
    // The result of the decrement is kept, as the member must not be read again once the object
    // may be deleted.
    const ULONG left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT FileStream::Read(void* buffer, ULONG size, ULONG* read) {
    if (read != nullptr) {
        *read = 0;
    }
    if (buffer == nullptr) {
        return STG_E_INVALIDPOINTER;
    }
    // This test also guards the subtraction below: with the position past the end, the unsigned
    // difference would wrap to a huge count.
    if (m_position >= m_size || size == 0) {
        return S_OK;  // nothing left: 0 bytes, as a stream says its end
    }
    // A codec hears of no exception: it gets an error code and the failure waits here.
    try {
        // No further than the size the codec was told, should the file grow.
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, m_size - m_position));
        // With 1000 bytes in all and the position at 900, a request for 300 asks the file for 100.
        const std::size_t got =
            m_file.readAt(buffer, wanted, static_cast<std::int64_t>(m_position));
        // Moves by what was really read, so that after a short read the next one goes on from the
        // right byte.
        m_position += got;
        if (read != nullptr) {
            *read = static_cast<ULONG>(got);
        }
        return S_OK;
    } catch (...) {
        // The first failure is kept: a codec may read on after an error, and a later one would
        // hide the cause.
        if (!m_failure) {
            m_failure = std::current_exception();
        }
        return STG_E_READFAULT;
    }
}

HRESULT FileStream::Write(const void*, ULONG, ULONG* written) {
    if (written != nullptr) {
        *written = 0;
    }
    return STG_E_ACCESSDENIED;
}

HRESULT FileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    std::int64_t base = 0;
    switch (origin) {
        case STREAM_SEEK_SET:
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<std::int64_t>(m_position);
            break;
        case STREAM_SEEK_END:
            base = static_cast<std::int64_t>(m_size);
            break;
        default:
            return STG_E_INVALIDFUNCTION;
    }
    // With a size of 1000, a move of -100 from the end gives 900; one of -1001 is refused and the
    // position stays where it was.
    const std::int64_t offset = move.QuadPart;
    // Sizes and positions of a file stay far below 2^62: no sum overflows.
    if (offset < -(std::int64_t{1} << 62) || offset > (std::int64_t{1} << 62) ||
        base + offset < 0) {
        return STG_E_INVALIDFUNCTION;
    }
    // A position past the end is allowed; reading there gives nothing.
    m_position = static_cast<std::uint64_t>(base + offset);
    if (position != nullptr) {
        position->QuadPart = m_position;
    }
    return S_OK;
}

HRESULT FileStream::SetSize(ULARGE_INTEGER) {
    return STG_E_ACCESSDENIED;
}

HRESULT FileStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) {
    return E_NOTIMPL;
}

HRESULT FileStream::Commit(DWORD) {
    return S_OK;  // nothing is ever written
}

HRESULT FileStream::Revert() {
    return E_NOTIMPL;
}

HRESULT FileStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return STG_E_INVALIDFUNCTION;
}

HRESULT FileStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
    return STG_E_INVALIDFUNCTION;
}

HRESULT FileStream::Stat(STATSTG* status, DWORD) {
    if (status == nullptr) {
        return STG_E_INVALIDPOINTER;
    }
    *status = STATSTG{};
    // The name stays null from the clearing above, which a caller may pass to CoTaskMemFree
    // without effect.
    status->type = STGTY_STREAM;
    status->cbSize.QuadPart = m_size;
    status->grfMode = STGM_READ | STGM_SHARE_DENY_WRITE;
    return S_OK;
}

HRESULT FileStream::Clone(IStream** copy) {
    if (copy != nullptr) {
        *copy = nullptr;
    }
    return E_NOTIMPL;
}

}  // namespace pictures
