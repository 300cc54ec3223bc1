// A file of the system layer as a COM stream, read only: the system's codecs read a picture
// through it at offsets, so that they never open a path themselves (the rules for what may be
// opened stay in the system layer) and never need the file whole in memory.
#pragma once

#include <objidl.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <exception>

#include "sys/File.h"

namespace pictures {

// A COM object goes by its own Release, never deleted through the interface, which has no
// virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class FileStream final : public IStream {
public:
    // A stream at the file's start, with one reference: the caller's, to Release. `file` must
    // outlive every reference (a decoder keeps its own). Its size is taken now. Throws
    // sys::Error, std::bad_alloc.
    static FileStream* create(sys::File& file);

    // A read of the file that failed since the last call, as the system layer threw it: the
    // codec that asked saw only an error code. Rethrown once; nothing when none failed.
    void rethrowFailure();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override;

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                   ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* to, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size,
                                         DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size,
                                           DWORD type) override;
    // The size; no name, since the stream has none to give.
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override;

private:
    FileStream(sys::File& file, std::uint64_t size) : m_file(file), m_size(size) {}
    ~FileStream() = default;

    std::atomic<ULONG> m_references{1};
    sys::File& m_file;
    std::uint64_t m_size;
    std::uint64_t m_position = 0;
    std::exception_ptr m_failure;
};
#pragma GCC diagnostic pop

}  // namespace pictures
