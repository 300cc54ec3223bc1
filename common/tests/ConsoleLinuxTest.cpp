// On Linux the arguments and the standard streams are taken as they come: the bytes are the
// names, and a terminal takes UTF-8.
#include "sys/Console.h"

#include <gtest/gtest.h>

#include <iostream>

namespace sys {
namespace {

TEST(ConsoleTest, ArgumentsAreTheBytesAsGiven) {
    std::string name = "hxfkit";
    std::string chinese = "\xE5\x9B\xBA\xE4\xBB\xB6.hxf";
    std::string notUtf8 = "\xB9\xCC\xBC\xFE.hxf";  // GBK bytes stay as they are
    std::string empty;
    char* argv[] = {name.data(), chinese.data(), notUtf8.data(), empty.data(), nullptr};
    EXPECT_EQ(programArguments(4, argv), (std::vector<std::string>{name, chinese, notUtf8, empty}));
}

TEST(ConsoleTest, TheStandardStreamsKeepTheirBuffers) {
    std::streambuf* const output = std::cout.rdbuf();
    std::streambuf* const error = std::cerr.rdbuf();
    useConsoleStreams();
    EXPECT_EQ(std::cout.rdbuf(), output);
    EXPECT_EQ(std::cerr.rdbuf(), error);
}

}  // namespace
}  // namespace sys
