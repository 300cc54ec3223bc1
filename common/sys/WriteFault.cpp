#include "WriteFault.h"

#include <algorithm>
#include <atomic>

namespace sys {

namespace {

// Bytes that may still be written before the seam fails; negative when no fault is set.
std::atomic<std::int64_t> g_writeBudget{-1};

}  // namespace

std::size_t allowedByWriteFault(std::size_t wanted) {
    std::int64_t budget = g_writeBudget.load();
    while (budget >= 0) {
        const auto allowed = static_cast<std::size_t>(
            std::min<std::int64_t>(budget, static_cast<std::int64_t>(wanted)));
        if (g_writeBudget.compare_exchange_weak(budget,
                                                budget - static_cast<std::int64_t>(allowed))) {
            return allowed;
        }
    }
    return wanted;
}

void setWriteFault(std::int64_t bytes) {
    g_writeBudget.store(bytes);
}

}  // namespace sys
