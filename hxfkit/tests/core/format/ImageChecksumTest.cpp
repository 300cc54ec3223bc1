/*
 * Checks that ImageChecksum sums the body as little-endian 32-bit words modulo 2^32, leaves out 1
 * to 3 bytes at the end, and gives the same value however the body is cut into update calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "hxf/format/ImageChecksum.h"

namespace hxf {
namespace {

std::uint32_t checksumOf(const std::string& body, std::size_t chunk) {
    ImageChecksum checksum;
    // The chunk must not be 0, or the loop would not advance. substr shortens the last piece to
    // what is left.
    for (std::size_t at = 0; at < body.size(); at += chunk) {
        const std::string piece = body.substr(at, chunk);
        checksum.update({reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()});
    }
    return checksum.value();
}

// One file "a" holding "xyz": the 17-byte body of an 81-byte image.
const std::string kWorkedBody = test::imageBody({{"a", "xyz"}});

TEST(ImageChecksum, WorkedExampleInPiecesOfEverySize) {
    ASSERT_EQ(kWorkedBody.size(), 17u);
    for (std::size_t chunk = 1; chunk <= kWorkedBody.size(); ++chunk) {
        // The words 0x00000001, 0x00032061, 0x79780000 and 0x0000007A add up to this; the 17th
        // byte is left over.
        EXPECT_EQ(checksumOf(kWorkedBody, chunk), 0x797B20DCu) << "pieces of " << chunk;
    }
}

TEST(ImageChecksum, WordsFromTheBodyStartOnly) {
    struct Case {
        std::string body;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {std::string(4, '\0'), 0},                    // an image with no files
        {test::le32(1) + "\xff", 1},                  // 1 byte left over
        {test::le32(1) + "\xff\xff\xff", 1},          // 3 bytes left over
        {test::le32(0xFFFFFFFF) + test::le32(2), 1},  // modulo 2^32
        {test::le32(0x01020304) + test::le32(0x10203040), 0x11223344},
    };
    for (const Case& c : cases) {
        // One more than the size passes the body in one piece and keeps the chunk above 0 for the
        // empty body.
        EXPECT_EQ(checksumOf(c.body, c.body.size() + 1), c.expected);
        // Pieces of 3 split words between calls, so leftover bytes must be carried over.
        EXPECT_EQ(checksumOf(c.body, 3), c.expected);
    }
}

}  // namespace
}  // namespace hxf
