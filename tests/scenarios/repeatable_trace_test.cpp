// Identical inputs give byte-identical headless traces, whether the data
// folder can be written or not. Work done on a worker thread at start-up
// (the analytics service opening its file) logs a line; it must land in the
// same frame on every run.
#include <gtest/gtest.h>

#include <fstream>

#include "game_process.h"
#include "platform_system/temp_dir.h"

using mj::scenario::GameRun;
using mj::scenario::ReadFileText;
using mj::scenario::RunExecutable;

namespace {

TEST(RepeatableTrace, SameInputsGiveTheSameBytes) {
    mj::TempDir dir("mojitoss_repeat");
    std::filesystem::create_directories(dir.path);
    // A data folder under a plain file can never be made, not even by root.
    std::ofstream(dir.path / "plain-file") << "x";
    struct Case {
        const char* name;
        bool writable;
        const char* workerLine;  // the trace line of what the worker logs, or none
    };
    const Case cases[] = {
        {"writable data folder", true, nullptr},
        // The start-up work is posted while the first scene is built, so its
        // line opens frame 0, on every run.
        {"data folder that cannot be made", false,
         "{\"frame\":0,\"event\":\"log\",\"text\":\"error: could not resolve all "
         "dependencies of the analytics service"},
    };
    for (const auto& c : cases) {
        std::string first;
        for (int run = 0; run < 8; ++run) {
            const auto data = c.writable ? dir.path / ("data" + std::to_string(run))
                                         : dir.path / "plain-file" / "data";
            const auto trace = dir.path / "trace.jsonl";
            GameRun exit = RunExecutable({"--headless", "--frames", "3", "--start", "0:0:0",
                                          "--data-dir", data.string(), "--trace", trace.string()});
            ASSERT_EQ(exit.status, 0) << c.name << ": " << exit.err;
            std::string bytes = ReadFileText(trace);
            if (run == 0) {
                first = bytes;
                if (c.workerLine) {
                    EXPECT_NE(first.find(c.workerLine), std::string::npos) << c.name;
                }
                continue;
            }
            ASSERT_EQ(bytes, first) << c.name << ": run " << run << " differs from run 0";
        }
    }
}

}  // namespace
