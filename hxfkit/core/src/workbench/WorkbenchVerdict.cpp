// The verdict of the workbench's image, from verify's checks, and the search of its entries.
#include <cctype>

#include "hxf/workbench/OpenImage.h"

namespace hxf::workbench {

namespace {

// The offsets that a line of verify's names ("offset 77: a\b", "... and offset 93: ...").
std::vector<std::int64_t> offsetsIn(std::string_view line) {
    // The trailing space is part of the match, so the digits must start right after it.
    static constexpr std::string_view kWord = "offset ";
    std::vector<std::int64_t> offsets;
    for (std::size_t at = line.find(kWord); at != std::string_view::npos;
         at = line.find(kWord, at + 1)) {
        std::size_t digit = at + kWord.size();
        std::int64_t offset = 0;
        bool any = false;
        while (digit < line.size() && std::isdigit(static_cast<unsigned char>(line[digit]))) {
            offset = offset * 10 + (line[digit] - '0');
            any = true;
            ++digit;
        }
        // A number counts only when a colon ends it: "offset 77: a\b" yields 77, while "offset 77
        // of" or "offset :" yields nothing.
        if (any && digit < line.size() && line[digit] == ':') {
            offsets.push_back(offset);
        }
    }
    return offsets;
}

// Changes A to Z only, whatever the locale; bytes outside ASCII pass through and so must match
// exactly.
char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `path` ('\0' between names, read as '/') holds `text`, ASCII case ignored.
bool holds(std::string_view path, std::string_view text) {
    if (text.size() > path.size()) {
        return false;
    }
    // Tries each start where `text` still fits. An empty `text` would match at once, which is why
    // findNext turns it away first.
    for (std::size_t start = 0; start + text.size() <= path.size(); ++start) {
        std::size_t i = 0;
        while (i < text.size()) {
            const char c = path[start + i] == '\0' ? '/' : path[start + i];
            if (lowered(c) != lowered(text[i])) {
                break;
            }
            ++i;
        }
        if (i == text.size()) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Builds the whole verdict under the lock, so its lines, summary and sound flag describe the same
// set of checks.
Verdict OpenImage::verdict(Language language) const {
    const std::lock_guard lock(m_mutex);
    Verdict verdict;
    std::vector<std::string> failed;
    std::vector<std::string> warned;
    for (const ImageCheck& check : m_checks) {
        CheckLine line{check, {}};
        for (const std::string& detail : check.details) {
            for (const std::int64_t offset : offsetsIn(detail)) {
                // Offsets that belong to no entry are dropped. Two offsets within one entry list
                // that entry twice.
                if (const std::uint32_t entry = entryAtOffset(offset); entry != kNoEntry) {
                    line.entries.push_back(entry);
                }
            }
        }
        // A check that did not run counts as failed, since it proves nothing; a warning leaves the
        // image sound.
        if (check.result == CheckResult::Failed || check.result == CheckResult::NotRun) {
            failed.push_back(check.name);
        } else if (check.result == CheckResult::Warned) {
            warned.push_back(check.name);
        }
        verdict.checks.push_back(std::move(line));
    }
    verdict.sound = !m_checks.empty() && failed.empty();
    // No checks at all must be caught first: `failed` is empty then too, and the last branch would
    // report that all passed.
    if (m_checks.empty()) {
        verdict.line = text::notSound(language, 0, {});
    } else if (!failed.empty()) {
        verdict.line = text::notSound(language, m_checks.size(), failed);
    } else if (!warned.empty()) {
        verdict.line = text::soundWithWarnings(language, warned);
    } else {
        verdict.line = text::allPassed(language, m_checks.size());
    }
    verdict.note = std::string(text::structureOnly(language));
    return verdict;
}

std::uint32_t OpenImage::findNext(std::string_view text, std::uint32_t from,
                                  Direction direction) const {
    const std::lock_guard lock(m_mutex);
    const auto count = static_cast<std::uint32_t>(m_records.size());
    if (text.empty() || count == 0) {
        return kNoEntry;
    }
    const bool forward = direction == Direction::Forward;
    // From no entry, the first step lands on the first (or the last) entry.
    std::uint32_t at = from < count ? from : (forward ? count - 1 : 0);
    // Takes `count` steps, so the search wraps and tries `from` itself last: with 5 entries,
    // forward from 2 visits 3, 4, 0, 1, 2.
    for (std::uint32_t step = 0; step < count; ++step) {
        // Adding `count` before subtracting keeps the unsigned index from wrapping below zero:
        // backward from 0 of 5 gives (0 + 5 - 1) % 5 = 4.
        at = forward ? (at + 1) % count : (at + count - 1) % count;
        const Record& record = m_records[at];
        if (record.fate != Fate::Replaced && holds(pathOf(record), text)) {
            return at;
        }
    }
    return kNoEntry;
}

}  // namespace hxf::workbench
