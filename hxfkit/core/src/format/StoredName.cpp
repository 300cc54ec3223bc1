#include "hxf/format/StoredName.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "hxf/format/HxfLayout.h"

namespace hxf {

namespace {

std::atomic<std::uint64_t> g_reads{0};

[[noreturn]] void notThere(std::int64_t offset) {
    throw sys::Error(EIO, "read", "the entry at offset " + std::to_string(offset));
}

}  // namespace

std::string storedNameAt(const sys::File& image, std::int64_t offset) {
    g_reads.fetch_add(1, std::memory_order_relaxed);
    std::uint8_t bytes[kNumberSize + kNameLimit];
    const std::size_t got = image.readAt(bytes, sizeof bytes, offset);
    if (got < kNumberSize) {
        notThere(offset);
    }
    const std::size_t length = std::min<std::size_t>(readLe32(bytes), kNameLimit);
    if (got < kNumberSize + length) {
        notThere(offset);
    }
    return std::string(reinterpret_cast<const char*>(bytes) + kNumberSize, length);
}

std::uint64_t storedNameReads() {
    return g_reads.load(std::memory_order_relaxed);
}

}  // namespace hxf
