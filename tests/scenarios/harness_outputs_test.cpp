// The harness's own files: a trace, recording or GUI dump that cannot be
// written (a full disk, a missing folder, a folder where the file should be)
// ends the run with a failure and a message naming the file, never exit 0
// with a file cut short.
#include <gtest/gtest.h>

#include "game_process.h"
#include "platform_system/temp_dir.h"

using mj::scenario::GameRun;
using mj::scenario::HasLine;
using mj::scenario::RunExecutable;

namespace {

struct Unwritable {
    const char* why;
    const char* option;
    std::string file;  // as given on the command line
};

TEST(HarnessOutputs, AFileThatCannotBeWrittenFailsTheRunAndIsNamed) {
    mj::TempDir data("mojitoss_outputs");
    std::filesystem::create_directories(data.path / "a-folder");
    const std::string missing = (data.path / "no-such-folder" / "out").string();
    const std::string folder = (data.path / "a-folder").string();
    // /dev/full takes the open and refuses every write with ENOSPC, like a full disk.
    const Unwritable cases[] = {
        {"full disk", "--trace", "/dev/full"},
        {"missing folder", "--trace", missing},
        {"a folder", "--trace", folder},
        {"full disk", "--record", "/dev/full"},
        {"missing folder", "--record", missing},
        {"full disk", "--gui-dump", "3:/dev/full"},
        {"missing folder", "--gui-dump", "3:" + missing},
        {"a folder", "--gui-dump", "3:" + folder},
    };
    for (const auto& c : cases) {
        GameRun run = RunExecutable({"--headless", "--frames", "5", "--data-dir",
                                     (data.path / "saves").string(), c.option, c.file});
        const std::string shown = std::string(c.option) + " " + c.file + " (" + c.why + ")";
        EXPECT_NE(run.status, 0) << shown;
        EXPECT_NE(run.status, -1) << shown << ": it did not exit by itself";
        const std::string file = c.file.substr(c.file.find_first_of('/'));
        EXPECT_TRUE(HasLine(run.err, "cannot write the ") && HasLine(run.err, file))
            << shown << " gave: " << run.err;
    }
}

TEST(HarnessOutputs, WrittenOutputsEndTheRunWithSuccess) {
    mj::TempDir data("mojitoss_outputs");
    std::filesystem::create_directories(data.path);
    const auto trace = data.path / "trace.jsonl", record = data.path / "input.txt",
               dump = data.path / "gui.json";
    GameRun run = RunExecutable({"--headless", "--frames", "5", "--data-dir",
                                 (data.path / "saves").string(), "--trace", trace.string(),
                                 "--record", record.string(), "--gui-dump", "3:" + dump.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GT(std::filesystem::file_size(trace), 0u);
    EXPECT_GT(std::filesystem::file_size(dump), 0u);
    EXPECT_TRUE(std::filesystem::exists(record));
}

}  // namespace
