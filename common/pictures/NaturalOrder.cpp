/*
 * Walks both names together, a digit run against a digit run by value and otherwise one byte
 * against one byte, and lets the first difference decide. A difference in leading zeros is only
 * remembered, and counts once both names end together.
 */
#include "pictures/NaturalOrder.h"

namespace pictures {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t digitRunEnd(std::string_view text, std::size_t start) {
    while (start < text.size() && isDigit(text[start])) {
        ++start;
    }
    return start;
}

// <0, 0 or >0 as the number `a` is below, equal to or above `b`; any length of digits.
int compareNumbers(std::string_view a, std::string_view b) {
    // A run of zeros alone gives npos, which the minimum turns into the whole run: "000" becomes
    // empty and equals "0".
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    // With no leading zeros left, the longer run is the larger number, so 10 follows 9 without any
    // conversion that could overflow.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b);
}

}  // namespace

bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    int zeros = 0;  // the first difference in leading zeros, for names otherwise equal
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::size_t endA = digitRunEnd(a, i);
            const std::size_t endB = digitRunEnd(b, j);
            const std::string_view runA = a.substr(i, endA - i);
            const std::string_view runB = b.substr(j, endB - j);
            if (const int order = compareNumbers(runA, runB); order != 0) {
                return order < 0;
            }
            // Only the first such difference counts: "a01b2" follows "a1b02".
            if (zeros == 0 && runA.size() != runB.size()) {
                zeros = runA.size() < runB.size() ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) {
        return j < b.size();
    }
    return zeros < 0;
}

}  // namespace pictures
