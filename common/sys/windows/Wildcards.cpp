// Matched by names/Wildcard.h on the long names alone: the system's own matching
// (FindFirstFile with a pattern) also matches the 8.3 short names, so "*.bm?" would find
// "picture.bmpx" through "PICTUR~1.BMP".
#include "../Wildcards.h"

#include "../Error.h"
#include "../FolderListing.h"
#include "ExplorerOrder.h"
#include "names/Wildcard.h"

namespace sys {

namespace {

// Where the folder part of `argument` ends: after its last '\' or '/', or after the ':' of a
// drive ("C:*.bmp"); 0 when it has none.
std::size_t lastPartStart(const std::string& argument) {
    const std::size_t separator = argument.find_last_of("\\/");
    if (separator != std::string::npos) {
        return separator + 1;
    }
    return argument.size() >= 2 && argument[1] == ':' ? 2 : 0;
}

// The names of the files in `folder` that `pattern` matches, in Explorer's order.
std::vector<std::string> matchingFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    listFolder(folder, HiddenItems::Skip, [&](FolderItem&& item) {
        if (item.isRegular && !item.isHidden && names::matchesWildcard(pattern, item.name)) {
            names.push_back(std::move(item.name));
        }
    });
    std::vector<std::string> ordered;
    ordered.reserve(names.size());
    for (const std::size_t index : win::explorerOrder(names)) {
        ordered.push_back(std::move(names[index]));
    }
    return ordered;
}

void appendExpansion(const std::string& argument, std::vector<std::string>& expanded) {
    const std::size_t cut = lastPartStart(argument);
    const std::string folderPart = argument.substr(0, cut);
    const std::string pattern = argument.substr(cut);
    if (!names::hasWildcard(pattern) || names::hasWildcard(folderPart)) {
        expanded.push_back(argument);
        return;
    }
    std::vector<std::string> names;
    try {
        names = matchingFiles(folderPart.empty() ? "." : folderPart, pattern);
    } catch (const Error&) {
        // The folder cannot be read: the argument stays as typed, and opening it says why.
    }
    if (names.empty()) {
        expanded.push_back(argument);
        return;
    }
    for (const std::string& name : names) {
        expanded.push_back(folderPart + name);
    }
}

}  // namespace

std::vector<std::string> expandWildcards(const std::vector<std::string>& arguments) {
    std::vector<std::string> expanded;
    expanded.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        appendExpansion(argument, expanded);
    }
    return expanded;
}

}  // namespace sys
