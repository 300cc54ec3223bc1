#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "sys/TemporaryName.h"

namespace sys {
namespace {

// The six letters a hidden name ends with.
std::string drawnPart(const std::string& hidden) {
    return hidden.substr(hidden.size() - 6);
}

TEST(TemporaryName, TheNameIsKeptUpToItsLimitAndCutBetweenCharacters) {
    const std::string chinese = [] {
        std::string text;
        for (int i = 0; i < 100; ++i) {
            text += "固";  // three bytes: the limit falls inside the 67th
        }
        return text;
    }();
    struct Case {
        std::string name;
        std::string kept;
    };
    const Case cases[] = {
        {"fw.hxf", "fw.hxf"},
        {std::string(300, 'a'), std::string(kTemporaryNameLimit, 'a')},
        {std::string(kTemporaryNameLimit, 'b'), std::string(kTemporaryNameLimit, 'b')},
        {chinese, chinese.substr(0, 198)},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string hidden = hiddenTemporaryName(c.name);
        EXPECT_EQ(hidden.substr(0, hidden.size() - 6), "." + c.kept + ".") << c.name;
        for (const char letter : drawnPart(hidden)) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(letter))) << hidden;
        }
    }
}

TEST(TemporaryName, EachNameIsDrawnAfresh) {
    std::set<std::string> drawn;
    for (int i = 0; i < 50; ++i) {
        drawn.insert(drawnPart(hiddenTemporaryName("a.bin")));
    }
    // 62^6 names: fifty draws that repeat one are a generator that repeats itself.
    EXPECT_EQ(drawn.size(), 50u);
}

}  // namespace
}  // namespace sys
