#include "hxf/image/ImageDiff.h"

#include <algorithm>
#include <cstring>

#include "hxf/format/EntryReader.h"
#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageReader.h"
#include "hxf/names/ImageText.h"

namespace hxf {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The order that puts entries of one name together, in image order among themselves.
std::vector<std::uint32_t> byNameOrder(const std::vector<DiffEntry>& entries) {
    std::vector<std::uint32_t> order(entries.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return entries[a].name < entries[b].name;
    });
    return order;
}

// Numbers the entries of each name 0, 1, ... in image order, and returns the order by name
// (byNameOrder), which is then also the order by name and number. A sort rather than a map of
// names keeps memory at one index an entry.
std::vector<std::uint32_t> numberRepeatedNames(std::vector<DiffEntry>& entries) {
    std::vector<std::uint32_t> order = byNameOrder(entries);
    for (std::size_t i = 1; i < order.size(); ++i) {
        DiffEntry& entry = entries[order[i]];
        const DiffEntry& previous = entries[order[i - 1]];
        if (entry.name == previous.name) {
            entry.which = previous.which + 1;
        }
    }
    return order;
}

std::vector<DiffEntry> entriesOf(const sys::File& image) {
    std::vector<DiffEntry> result;
    ImageReader reader(image, kHeaderSize, image.size(), kBufferSize);
    EntryReader entries(reader);
    while (const Entry* entry = entries.next()) {
        if (!entry->isFile()) {
            continue;
        }
        DiffEntry item;
        item.name = std::string(entry->name);
        item.dataOffset = reader.position();
        item.dataLength = entry->dataLength;
        item.dataPresent = static_cast<std::uint32_t>(std::min<std::int64_t>(
            entry->dataLength, std::max<std::int64_t>(0, reader.end() - item.dataOffset)));
        result.push_back(std::move(item));
    }
    if (const auto& error = reader.readError()) {
        throw *error;
    }
    result.shrink_to_fit();
    return result;
}

// The entry of `entries` with `name` stored for the `which`-th time, through `order`
// (numberRepeatedNames); entries.size() when there is none.
std::size_t findEntry(const std::vector<DiffEntry>& entries,
                      const std::vector<std::uint32_t>& order, const DiffEntry& wanted) {
    const auto found = std::lower_bound(
        order.begin(), order.end(), wanted, [&](std::uint32_t index, const DiffEntry& key) {
            const DiffEntry& entry = entries[index];
            return entry.name < key.name || (entry.name == key.name && entry.which < key.which);
        });
    if (found == order.end() || entries[*found].name != wanted.name ||
        entries[*found].which != wanted.which) {
        return entries.size();
    }
    return *found;
}

bool sameData(const sys::File& first, const DiffEntry& a, const sys::File& second,
              const DiffEntry& b, std::vector<char>& bufferA, std::vector<char>& bufferB) {
    if (a.dataLength != b.dataLength || a.dataPresent != b.dataPresent) {
        return false;
    }
    std::int64_t done = 0;
    while (done < a.dataPresent) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(a.dataPresent - done, static_cast<std::int64_t>(kBufferSize)));
        const std::size_t gotA = first.readAt(bufferA.data(), want, a.dataOffset + done);
        const std::size_t gotB = second.readAt(bufferB.data(), want, b.dataOffset + done);
        if (gotA != gotB || std::memcmp(bufferA.data(), bufferB.data(), gotA) != 0) {
            return false;
        }
        if (gotA < want) {
            return true;  // both ended here
        }
        done += static_cast<std::int64_t>(want);
    }
    return true;
}

std::vector<HeaderDifference> headerDifferences(const sys::File& first, const sys::File& second) {
    std::string a(kHeaderSize, '\0');
    std::string b(kHeaderSize, '\0');
    a.resize(first.readAt(a.data(), a.size(), 0));
    b.resize(second.readAt(b.data(), b.size(), 0));
    struct Field {
        const char* name;
        std::size_t offset;
        std::size_t size;
        bool number;
    };
    static constexpr Field kFields[] = {
        {"header magic", kMagicOffset, kHeaderMagic.size(), false},
        {"image size", kImageSizeOffset, kNumberSize, true},
        {"image checksum", kChecksumOffset, kNumberSize, true},
        {"reserved bytes 28-31", kChecksumOffset + kNumberSize, kNumberSize, false},
        {"header title", kTitleOffset, kHeaderTitle.size(), false},
        {"reserved bytes 59-63", kTitleOffset + kHeaderTitle.size(),
         kHeaderSize - kTitleOffset - kHeaderTitle.size(), false},
    };
    auto shown = [](const std::string& bytes, const Field& field) -> std::string {
        if (bytes.size() < field.offset + field.size) {
            return "(missing: the file is shorter than the header)";
        }
        if (field.number) {
            const auto value =
                readLe32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + field.offset);
            return field.offset == kChecksumOffset ? hexNumber(value) : std::to_string(value);
        }
        return quotedBytes(std::string_view(bytes).substr(field.offset, field.size));
    };
    std::vector<HeaderDifference> result;
    for (const Field& field : kFields) {
        std::string valueA = shown(a, field);
        std::string valueB = shown(b, field);
        if (valueA != valueB) {
            result.push_back({field.name, std::move(valueA), std::move(valueB)});
        }
    }
    return result;
}

}  // namespace

ImageDifference diffImages(const sys::File& first, const sys::File& second) {
    ImageDifference difference;
    difference.header = headerDifferences(first, second);
    std::vector<DiffEntry> entriesA = entriesOf(first);
    std::vector<DiffEntry> entriesB = entriesOf(second);

    numberRepeatedNames(entriesA);
    const std::vector<std::uint32_t> orderB = numberRepeatedNames(entriesB);
    std::vector<bool> matched(entriesB.size(), false);
    std::vector<char> bufferA(kBufferSize);
    std::vector<char> bufferB(kBufferSize);
    std::size_t lastMatch = 0;
    bool anyMatch = false;
    for (DiffEntry& a : entriesA) {
        const std::size_t index = findEntry(entriesB, orderB, a);
        if (index == entriesB.size()) {
            difference.removed.push_back(std::move(a));
            continue;
        }
        matched[index] = true;
        if (anyMatch && index < lastMatch) {
            difference.reordered = true;
        }
        anyMatch = true;
        lastMatch = index;
        if (sameData(first, a, second, entriesB[index], bufferA, bufferB)) {
            ++difference.same;
        } else {
            difference.changed.push_back({std::move(a), entriesB[index]});
        }
    }
    for (std::size_t i = 0; i < entriesB.size(); ++i) {
        if (!matched[i]) {
            difference.added.push_back(std::move(entriesB[i]));
        }
    }
    return difference;
}

}  // namespace hxf
