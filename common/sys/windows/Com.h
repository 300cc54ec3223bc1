// The little of COM the system layer's Windows form needs: references that release
// themselves, and COM initialised once a thread, when first needed.
#pragma once

#include <objbase.h>
#include <windows.h>

namespace sys {

// One reference to a COM object, released when it goes.
template <typename Interface>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() { reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    Interface* operator->() const { return m_object; }
    Interface* get() const { return m_object; }
    // Where a COM call stores a new reference.
    Interface** out() {
        reset();
        return &m_object;
    }

private:
    void reset() {
        if (m_object != nullptr) {
            m_object->Release();
            m_object = nullptr;
        }
    }
    Interface* m_object = nullptr;
};

// COM stays initialised on a thread from its first decoder to the thread's end. A thread that
// the program had already made single-threaded keeps its apartment: WIC works in both.
class ComApartment {
public:
    ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    HRESULT m_result;
};

// Initialises COM on this thread, once.
inline void enterApartment() {
    thread_local ComApartment apartment;
}

}  // namespace sys
