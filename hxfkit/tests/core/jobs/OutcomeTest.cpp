#include "hxf/base/Outcome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

#include "hxf/jobs/ErrorLine.h"

namespace hxf {
namespace {

TEST(Outcome, EachWayAnOperationEndsHasItsEnding) {
    const sys::Error noSpace(ENOSPC, "write", "out/a.bin");
    const struct {
        const char* what;
        std::function<void()> operation;
        Ending ending;
        std::string message;
    } cases[] = {
        {"returned", [] {}, Ending::Done, ""},
        {"refused", [] { throw Refused("fw.hxf: a: no entry of this name"); }, Ending::Refused,
         "fw.hxf: a: no entry of this name"},
        {"failed", [&noSpace] { throw noSpace; }, Ending::Failed,
         "cannot write out/a.bin: No space left on device"},
        {"stopped", [] { throw Stopped(); }, Ending::Stopped, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = outcomeOf(c.operation);
        EXPECT_EQ(outcome.ending(), c.ending);
        EXPECT_EQ(outcome.isDone(), c.ending == Ending::Done);
        EXPECT_EQ(outcome.message(), c.message);
        // The sys::Error travels with the outcome, so a caller can still branch on its errno and
        // path after the exception is gone. A refusal has a message but no such error.
        if (c.ending == Ending::Failed) {
            ASSERT_TRUE(outcome.error().has_value());
            EXPECT_EQ(outcome.error()->error(), ENOSPC);
            EXPECT_EQ(outcome.error()->path(), "out/a.bin");
        } else {
            EXPECT_FALSE(outcome.error().has_value());
        }
    }
}

TEST(Outcome, AnyOtherExceptionPassesOn) {
    EXPECT_THROW(outcomeOf([] { throw std::logic_error("a bug"); }), std::logic_error);
}

TEST(Outcome, AFailureItsOwnLinesToldHasNothingLeftToSay) {
    // An outcome can be Failed with an empty message. printOutcome must then write nothing, not
    // even the "hxfkit: " prefix, or the user would see a bare prefix after the lines already
    // shown.
    const Outcome outcome = Outcome::failed();
    EXPECT_EQ(outcome.ending(), Ending::Failed);
    EXPECT_TRUE(outcome.message().empty());
    std::ostringstream err;
    printOutcome(err, outcome);
    EXPECT_EQ(err.str(), "");
}

TEST(ErrorLine, EveryErrorReadsAlike) {
    std::ostringstream err;
    printError(err, "cannot open a window: no display");
    printOutcome(err, Outcome::refused("x: the image is in use by another job"));
    // With Escaping::Shown the single byte 0x1b comes out as the four characters \x1b, so the
    // terminal prints the name instead of acting on it.
    printOutcome(err, Outcome::refused("bad\x1b[2Kname"), Escaping::Shown);
    EXPECT_EQ(err.str(),
              "hxfkit: cannot open a window: no display\n"
              "hxfkit: x: the image is in use by another job\n"
              "hxfkit: bad\\x1b[2Kname\n");
}

}  // namespace
}  // namespace hxf
