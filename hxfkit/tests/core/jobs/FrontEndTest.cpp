/*
 * Checks that status lines arrive escaped, and that a line published inside a worker goes to the
 * front end set on that worker and to no other. Each worker gets its front end before Resume, and
 * the captured output is read after WaitFor.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

#include "TestSupport.h"
#include "hxf/jobs/FrontEnd.h"
#include "hxf/jobs/TThread.h"

namespace hxf {
namespace {

TEST(FrontEnd, StatusLinesReachTheFrontEndEscaped) {
    test::RecordingFrontEnd log;
    // Carriage return, escape and newline become \x0d, \x1b and \x0a, while the Chinese text
    // passes unchanged. C2 85 is valid UTF-8 for a control character, so both its bytes are
    // escaped, as is the stray FF.
    showStatus(log.frontEnd(), "name\r\x1b[2K\n解包完成\xC2\x85\xFF");
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"name\\x0d\\x1b[2K\\x0a解包完成\\xc2\\x85\\xff"});
}

// Publishes one line through its own front end.
class OneLine : public TThread {
public:
    explicit OneLine(std::string line) : m_line(std::move(line)) {}

protected:
    void Execute() override {
        Synchronize([this] { showStatus(m_line); });
    }

private:
    std::string m_line;
};

TEST(FrontEnd, EachWorkerReachesOnlyItsOwnFrontEnd) {
    std::ostringstream out;
    std::ostringstream err;
    test::RecordingFrontEnd first;
    test::RecordingFrontEnd second;
    OneLine a("a");
    OneLine b("b");
    OneLine c("c");
    first.attach(a);
    second.attach(b);
    c.setFrontEnd(streamFrontEnd(out, err));
    for (TThread* worker :
         {static_cast<TThread*>(&a), static_cast<TThread*>(&b), static_cast<TThread*>(&c)}) {
        worker->Resume();
        worker->WaitFor();
    }
    EXPECT_EQ(first.lines(), std::vector<std::string>{"a"});
    EXPECT_EQ(second.lines(), std::vector<std::string>{"b"});
    EXPECT_EQ(out.str(), "c\n");
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace hxf
