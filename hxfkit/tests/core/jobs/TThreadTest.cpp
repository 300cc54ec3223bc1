/*
 * Each test sets a worker's public fields, attaches it to a recording front end, resumes it, waits
 * for it and then reads what its body left behind. The body sends its lines through Synchronize to
 * the front end's statusLog and provokes an exception there on every run. Recorded fields are read
 * only after WaitFor, when the worker no longer writes them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "TestSupport.h"
#include "hxf/jobs/FrontEnd.h"
#include "hxf/jobs/TThread.h"

namespace hxf {
namespace {

// Publishes its lines the way the workers do, and records what its body saw.
class Publisher : public TThread {
public:
    std::string Status;
    std::string FileName;
    std::vector<std::string> toPublish;
    bool throwAtEnd = false;
    std::string seenFileName;
    std::string caughtFromSynchronize;

protected:
    void Execute() override {
        seenFileName = FileName;
        for (const std::string& line : toPublish) {
            Status = line;
            // Status is one field reused for every line, so the call must have run before the loop
            // assigns the next one; otherwise lines would be lost or repeated.
            Synchronize([this] { frontEnd().statusLog(Status); });
        }
        // Caught inside the body, this exception never leaves Execute, so FatalException stays
        // null unless throwAtEnd is set.
        try {
            Synchronize([] { throw std::runtime_error("raised on the interface thread"); });
        } catch (const std::runtime_error& error) {
            caughtFromSynchronize = error.what();
        }
        if (throwAtEnd) {
            throw std::runtime_error("the body failed");
        }
    }
};

TEST(TThread, BodyRunsOnlyOnceResumedAndSeesTheFileNameSetBefore) {
    test::RecordingFrontEnd log;
    Publisher worker;
    log.attach(worker);
    worker.FileName = "first";
    worker.FileName = "/images/second.hxf";
    EXPECT_FALSE(worker.Finished());
    worker.Resume();
    worker.Resume();  // a second resume has no effect
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
    EXPECT_EQ(worker.seenFileName, "/images/second.hxf");
}

TEST(TThread, SynchronizeRaisesAgainInTheWorker) {
    test::RecordingFrontEnd log;
    Publisher worker;
    log.attach(worker);
    worker.Resume();
    worker.WaitFor();
    EXPECT_EQ(worker.caughtFromSynchronize, "raised on the interface thread");
    EXPECT_EQ(worker.FatalException(), nullptr);
}

TEST(TThread, AnExceptionEndsOnlyItsOwnWorker) {
    test::RecordingFrontEnd log;
    Publisher failing;
    failing.throwAtEnd = true;
    failing.toPublish = {"from the failing one"};
    Publisher healthy;
    log.attach(failing);
    log.attach(healthy);
    healthy.toPublish = {"H1", "H2"};
    bool finishedCalled = false;
    healthy.setOnFinished([&] { finishedCalled = true; });
    failing.Resume();
    healthy.Resume();
    failing.WaitFor();
    healthy.WaitFor();
    EXPECT_NE(failing.FatalException(), nullptr);
    EXPECT_EQ(healthy.FatalException(), nullptr);
    EXPECT_TRUE(finishedCalled);
    // One line from the failing worker, published before its throw, plus H1 and H2.
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST(TThread, LinesOfSeveralWorkersArriveWholeAndInTheirOwnOrder) {
    test::RecordingFrontEnd log;
    std::vector<std::unique_ptr<Publisher>> workers;
    for (int w = 0; w < 4; ++w) {
        auto worker = std::make_unique<Publisher>();
        log.attach(*worker);
        for (int i = 0; i < 200; ++i) {
            worker->toPublish.push_back("worker " + std::to_string(w) + " line " +
                                        std::to_string(i));
        }
        workers.push_back(std::move(worker));
    }
    for (auto& worker : workers) {
        worker->Resume();
    }
    for (auto& worker : workers) {
        worker->WaitFor();
    }
    std::vector<int> next(workers.size(), 0);
    for (const std::string& line : log.lines()) {
        // "worker " takes seven characters, so index 7 is the worker's digit. This holds only
        // while there are at most ten workers.
        const auto w = static_cast<std::size_t>(line[7] - '0');
        // next[w] is the line number due from worker w, so a lost, doubled, torn or overtaken line
        // fails here.
        EXPECT_EQ(line, "worker " + std::to_string(w) + " line " + std::to_string(next[w]));
        ++next[w];
    }
    EXPECT_EQ(next, std::vector<int>(workers.size(), 200));
}

TEST(TThread, AWorkerNeverResumedEndsWithoutWaiting) {
    Publisher worker;
    worker.WaitFor();
    EXPECT_FALSE(worker.Finished());
}

}  // namespace
}  // namespace hxf
