/*
 * Checks that names are ordered as a file manager shows them: numbers by value and case ignored,
 * with the bytes deciding between names equal but for case. One test sorts the names in place from
 * many starting orders; the other asks for positions and applies them to the untouched list. Both
 * compare joined text, so a failure prints readable lists.
 */
#include "pictures/FolderOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pictures {
namespace {

using Names = std::vector<std::string>;

std::string joined(const Names& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : " ") + name;
    }
    return text;
}

// What both file managers agree on, whatever order the folder lists the names in.
TEST(FolderOrder, SortsNamesAsTheFileManagerShowsThem) {
    struct Case {
        const char* what;
        Names order;
    };
    const Case cases[] = {
        {"numbers by value", {"f_1.png", "f_2.png", "f_10.png", "f_100.png"}},
        {"case ignored", {"a.png", "B.png", "c.png"}},
        {"numbers by value, case ignored", {"f_2.png", "F_3.png", "f_10.png"}},
        {"equal but for case, by their bytes", {"A.png", "a.png"}},
        {"a number in the middle", {"shot 9 b.png", "Shot 10 a.png", "shot 10 b.png"}},
        {"one name", {"frame.png"}},
        {"none", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Names listed = c.order;
        // next_permutation stops at the last order, so only a sorted start visits them all: four
        // names give 24 listings. The do loop still runs once for the empty list.
        std::sort(listed.begin(), listed.end());
        do {
            Names names = listed;
            sortAsFileManager(names);
            EXPECT_EQ(joined(names), joined(c.order)) << "listed as " << joined(listed);
        } while (std::next_permutation(listed.begin(), listed.end()));
    }
}

TEST(FolderOrder, GivesEachNamesPositionOnce) {
    const Names names{"f_10.png", "a.png", "f_2.png", "A.png", "F_3.png"};
    const std::vector<std::size_t> order = fileManagerOrder(names);
    ASSERT_EQ(order.size(), names.size());
    Names sorted;
    // A position given twice would repeat one name and lose another, which the joined text shows.
    for (const std::size_t index : order) {
        ASSERT_LT(index, names.size());
        sorted.push_back(names[index]);
    }
    EXPECT_EQ(joined(sorted), "A.png a.png f_2.png F_3.png f_10.png");
}

}  // namespace
}  // namespace pictures
