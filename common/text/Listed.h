// Names as a sentence lists them: "a", "a and b", "a, b and c".
#pragma once

#include <cstddef>
#include <iterator>
#include <string>

namespace text {

template <class Names>
std::string listed(const Names& names) {
    std::string text;
    std::size_t left = std::size(names);
    for (const auto& name : names) {
        text += name;
        --left;
        text += left > 1 ? ", " : left == 1 ? " and " : "";
    }
    return text;
}

}  // namespace text
