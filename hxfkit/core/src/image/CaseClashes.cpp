/*
 * Looks for an earlier file whose path differs from a new one only in case. add() resolves and
 * folds the path and looks up its hash; for a candidate, the earlier name is read again from the
 * image and compared in full, so equal hashes alone are no clash. The image must therefore outlive
 * the object.
 */
#include "CaseClashes.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "hxf/format/StoredName.h"
#include "hxf/names/NameHashes.h"
#include "names/CaseFolding.h"

namespace hxf {

namespace {

// The path below out_hxf that unpacking writes: '/' between the folders, "." and empty
// steps left out, ".." taking one folder back.
std::string resolvedPath(const std::vector<std::string>& parts) {
    // The parts {"a/b", "..", "C.TXT"} give the steps a and b, lose b again, and end as "a/C.TXT".
    // A ".." with no folder left to take back is ignored.
    std::vector<std::string_view> steps;
    for (const std::string& part : parts) {
        std::size_t start = 0;
        while (start <= part.size()) {
            const std::size_t slash = std::min(part.find('/', start), part.size());
            const std::string_view step = std::string_view(part).substr(start, slash - start);
            if (step == "..") {
                if (!steps.empty()) {
                    steps.pop_back();
                }
            } else if (!step.empty() && step != ".") {
                steps.push_back(step);
            }
            start = slash + 1;
        }
    }
    std::string path;
    for (const std::string_view step : steps) {
        path += path.empty() ? "" : "/";
        path += step;
    }
    return path;
}

}  // namespace

// Offsets below 2^40 fit. add() still compares an entry beyond that with the earlier ones, but
// does not record it.
constexpr unsigned kOffsetBits = 40;

CaseClashes::CaseClashes(const sys::File& image, std::size_t limit)
    : m_image(image), m_folded(kOffsetBits, limit) {}

std::optional<CaseClashes::Clash> CaseClashes::add(const Entry& entry) {
    const std::string path = resolvedPath(entry.parts);
    const std::string key = names::caseFolded(path);
    const std::uint64_t hash = NameHashes::hashOf(key);
    std::string earlierPath;
    std::string earlierName;
    const auto earlier = m_folded.find(hash, [&](std::uint64_t offset) {
        const std::string stored = storedNameAt(m_image, static_cast<std::int64_t>(offset));
        const EntryNameParts read = entryNameParts(stored);
        earlierPath = resolvedPath(read.parts);
        earlierName = std::string(read.name);
        return names::caseFolded(earlierPath) == key;
    });
    // A path is recorded only when its folded form is new, so later variants are compared with the
    // first one, not with each other.
    if (!earlier) {
        if (entry.offset < std::int64_t{1} << kOffsetBits) {
            m_folded.add(hash, static_cast<std::uint64_t>(entry.offset));
        }
        return std::nullopt;
    }
    if (earlierPath == path) {
        return std::nullopt;  // the same file again: a duplicate, not a matter of case
    }
    return Clash{static_cast<std::int64_t>(m_folded.payload(*earlier)), earlierName};
}

}  // namespace hxf
