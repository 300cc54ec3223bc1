/*
 * Finds the entries meant by a name a person gives, and gathers similar names to suggest. The
 * given name is split and resolved once; consider() then takes the entries one by one and counts
 * each as a match, or keeps it as a hint if its file name is the same apart from case.
 * matchNames() and hintText() put the results into words, while probableNames() scans a whole
 * image for the hints alone.
 */
#include "hxf/image/EntryLookup.h"

#include <algorithm>

#include "hxf/format/HxfLayout.h"
#include "hxf/format/ImageReader.h"
#include "hxf/names/EntryName.h"
#include "hxf/names/ImageText.h"
#include "names/CaseFolding.h"

namespace hxf {

namespace {

// Only names are read; the data are passed over.
constexpr std::size_t kScanBufferSize = 64 * 1024;

// The parts with every '/' inside one splitting it too: a person gives either separator.
std::vector<std::string> splitAtSlashes(const std::vector<std::string>& parts) {
    std::vector<std::string> split;
    for (const std::string& part : parts) {
        for (const std::string_view step : slashSteps(part)) {
            split.emplace_back(step);
        }
    }
    return split;
}

// The file name of an entry as unpacking writes it, or as stored when it writes none.
std::string lastPart(const std::vector<std::string>& parts) {
    const auto resolved = resolvedName(parts);
    const std::vector<std::string> split = resolved ? *resolved : splitAtSlashes(parts);
    return split.empty() ? std::string() : split.back();
}

}  // namespace

// Gives the steps of the path with "." and ".." worked out, or nothing when the name leaves the
// folder or does not end in a file name. {"a", "b/../c"} becomes {"a", "c"}; {"a", ".."} gives
// nothing.
std::optional<std::vector<std::string>> resolvedName(const std::vector<std::string>& parts) {
    if (!staysInside(parts)) {
        return std::nullopt;
    }
    const std::vector<std::string> split = splitAtSlashes(parts);
    if (split.empty() || split.back().empty() || split.back() == "." || split.back() == "..") {
        return std::nullopt;
    }
    std::vector<std::string> resolved;
    for (const std::string& part : split) {
        if (part == "..") {
            if (!resolved.empty()) {
                resolved.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            resolved.push_back(part);
        }
    }
    // Never empty: the last step was checked above to be a plain name, so it was pushed last. The
    // constructor's back() relies on this.
    return resolved;
}

// m_resolved is computed from m_givenParts, so m_givenParts must stay declared first.
EntryLookup::EntryLookup(std::string_view given)
    : m_givenParts(givenNameParts(given)), m_resolved(resolvedName(m_givenParts)) {
    m_foldedLastPart = names::caseFolded(m_givenParts.back());
    if (m_resolved) {
        m_foldedLastPart = names::caseFolded(m_resolved->back());
    }
}

bool EntryLookup::matches(const Entry& entry) const {
    if (m_resolved) {
        return resolvedName(entry.parts) == m_resolved;
    }
    // A name that resolves to no file can still pick out an entry stored with exactly the same
    // steps.
    return splitAtSlashes(entry.parts) == m_givenParts;
}

bool EntryLookup::consider(const Entry& entry) {
    if (matches(entry)) {
        if (m_matchCount == 0) {
            m_firstStoredName = std::string(entry.name);
        }
        // Stays false once two spellings of one path have matched, such as "a/b" and "a/./b".
        m_oneStoredName = m_oneStoredName && entry.name == m_firstStoredName;
        ++m_matchCount;
        // Only the list of names is bounded; the count above goes on, and matchNames() tells the
        // difference.
        if (m_matchNames.size() < kMostMatchesNamed) {
            m_matchNames.push_back(shownName(entry.name));
        }
        return true;
    }
    // An empty last part is left out, as it would make a hint of any entry whose last part is
    // empty too.
    if (m_hints.size() < kMostHints && !m_foldedLastPart.empty() &&
        names::caseFolded(lastPart(entry.parts)) == m_foldedLastPart) {
        std::string name = shownName(entry.name);
        if (std::find(m_hints.begin(), m_hints.end(), name) == m_hints.end()) {
            m_hints.push_back(std::move(name));
        }
    }
    return false;
}

std::string EntryLookup::matchNames() const {
    std::string names;
    for (const std::string& name : m_matchNames) {
        names += (names.empty() ? "" : ", ") + name;
    }
    // If 12 entries matched and 10 names were kept, the text ends in "and 2 more".
    const auto more = static_cast<std::size_t>(m_matchCount) - m_matchNames.size();
    if (more > 0) {
        names += " and " + std::to_string(more) + " more";
    }
    return names;
}

std::string EntryLookup::hintText() const {
    return hxf::hintText(m_hints);
}

std::string hintText(const std::vector<std::string>& hints) {
    if (hints.empty()) {
        return {};
    }
    std::string text = "; did you mean ";
    // Three hints read "; did you mean a, b or c?": the last is joined by "or", the others by
    // commas.
    for (std::size_t i = 0; i < hints.size(); ++i) {
        if (i > 0) {
            text += i + 1 == hints.size() ? " or " : ", ";
        }
        text += hints[i];
    }
    return text + "?";
}

std::vector<std::string> probableNames(const sys::File& image, std::string_view given) {
    EntryLookup lookup(given);
    const std::int64_t length = image.size();
    // Nothing follows the header, so there are no entries to suggest.
    if (length <= static_cast<std::int64_t>(kHeaderSize)) {
        return {};
    }
    ImageReader reader(image, kHeaderSize, length, kScanBufferSize);
    EntryReader entries(reader);
    while (const Entry* entry = entries.next()) {
        if (entry->isFile()) {
            lookup.consider(*entry);
        }
    }
    // A read error ends the loop just as the end of the image does, so it must be asked for here,
    // or a partial scan would pass for a full one.
    if (const auto& error = reader.readError()) {
        throw *error;
    }
    return lookup.hints();
}

}  // namespace hxf
