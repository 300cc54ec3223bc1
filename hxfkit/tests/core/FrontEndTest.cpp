/*
 * Checks that showStatus hands its text, with control bytes escaped, to the front end installed
 * last, and that a RecordingFrontEnd puts the previous one back when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "FrontEnd.h"
#include "TestSupport.h"

namespace hxf {
namespace {

TEST(FrontEnd, StatusLinesReachTheFrontEndEscaped) {
    test::RecordingFrontEnd log;
    // The Chinese text passes unchanged. \xC2\x85 is valid UTF-8 but encodes a control character,
    // and \xFF is not valid UTF-8, so both are shown as escaped bytes.
    showStatus("name\r\x1b[2K\n解包完成\xC2\x85\xFF");
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"name\\x0d\\x1b[2K\\x0a解包完成\\xc2\\x85\\xff"});
}

TEST(FrontEnd, NestedRecordersGiveBackTheFrontEndBeforeThem) {
    std::ostringstream out;
    std::ostringstream err;
    // Saved and installed again at the end, so that later tests do not write to the local streams
    // after they are destroyed.
    const FrontEnd before = frontEnd();
    installFrontEnd(streamFrontEnd(out, err));
    {
        test::RecordingFrontEnd outer;
        {
            test::RecordingFrontEnd inner;
            showStatus("inner");
            EXPECT_EQ(inner.lines(), std::vector<std::string>{"inner"});
        }
        showStatus("outer");
        EXPECT_EQ(outer.lines(), std::vector<std::string>{"outer"});
    }
    showStatus("after");
    installFrontEnd(before);
    // The lines shown while a recorder was active must not reach the streams.
    EXPECT_EQ(out.str(), "after\n");
}

}  // namespace
}  // namespace hxf
