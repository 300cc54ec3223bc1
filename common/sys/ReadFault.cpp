#include "ReadFault.h"

#include <atomic>
#include <mutex>

namespace sys {

namespace {

// Whether a fault is set: a read of any file asks only this while none is.
std::atomic<bool> g_armed{false};
std::mutex g_mutex;
std::string g_path;
int g_readsLeft = 0;
int g_error = 0;

}  // namespace

int readFaultFor(const std::string& path) {
    if (!g_armed.load(std::memory_order_relaxed)) {
        return 0;
    }
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_readsLeft == 0 || path != g_path || --g_readsLeft > 0) {
        return 0;
    }
    g_armed.store(false);
    return g_error;
}

void setReadFault(const std::string& path, int nth, int error) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_path = path;
    g_readsLeft = nth > 0 ? nth : 0;
    g_error = error;
    g_armed.store(g_readsLeft > 0);
}

}  // namespace sys
