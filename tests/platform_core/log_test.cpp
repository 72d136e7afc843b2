#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace mj {
namespace {

// Sinks (the trace among them) only ever run on the main thread: a line
// from another thread waits until the frame loop drains the queue.
TEST(Log, LinesFromOtherThreadsWaitForTheMainThread) {
    SetLogToStderr(false);
    std::vector<std::string> seen;
    int id = AddLogSink([&](std::string_view line) { seen.emplace_back(line); });
    std::thread worker([] {
        Log("from a worker");
        LogFromWorker("queued by name");
    });
    worker.join();
    Log("from main");
    EXPECT_EQ(seen, (std::vector<std::string>{"from main"}));
    DrainWorkerLog();
    EXPECT_EQ(seen, (std::vector<std::string>{"from main", "from a worker", "queued by name"}));
    RemoveLogSink(id);
    SetLogToStderr(true);
}

}  // namespace
}  // namespace mj
