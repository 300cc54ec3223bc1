#include "hxf/format/StoredName.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "hxf/format/EntryReader.h"
#include "hxf/format/HxfLayout.h"

namespace hxf {

namespace {

std::atomic<std::uint64_t> g_reads{0};

// The image changed since it was read: an I/O error of the image's own.
[[noreturn]] void notThere(const sys::File& image) {
    throw sys::Error(EIO, "read", image.path());
}

}  // namespace

std::string storedNameAt(const sys::File& image, std::int64_t offset) {
    g_reads.fetch_add(1, std::memory_order_relaxed);
    std::uint8_t bytes[kNumberSize + kNameLimit];
    const std::size_t got = image.readAt(bytes, sizeof bytes, offset);
    if (got < kNumberSize) {
        notThere(image);
    }
    // Only the entry of a name read whole is read again: any other length, or fewer bytes,
    // means the image changed.
    const std::uint32_t length = readLe32(bytes);
    if (!isFileNameLength(length) || got < kNumberSize + length) {
        notThere(image);
    }
    return std::string(reinterpret_cast<const char*>(bytes) + kNumberSize, length);
}

std::uint64_t storedNameReads() {
    return g_reads.load(std::memory_order_relaxed);
}

}  // namespace hxf
