// The harness's own files: a trace, recording or GUI dump that cannot be
// written (a full disk, a missing folder, a folder where the file should be)
// ends the run with a failure and a message naming the file, never exit 0
// with a file cut short.
#include <gtest/gtest.h>

#include <cstdlib>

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

namespace {

TEST(HarnessOutputs, AScreenshotThatCannotBeWrittenFailsTheRun) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    mj::TempDir dir("mojitoss_outputs");
    std::filesystem::create_directories(dir.path);
    const std::string data = (dir.path / "saves").string(), shot = (dir.path / "shot.png").string();
    GameRun written =
        RunExecutable({"--frames", "3", "--data-dir", data, "--screenshot", "2:" + shot});
    if (written.status != 0 && !std::filesystem::exists(shot))
        GTEST_SKIP() << "no window can be opened here: " << written.err;
    // Under the leak checker a windowed exit reports what the GL driver keeps,
    // so its status says nothing about the screenshots.
    if (written.status != 0 && HasLine(written.err, "LeakSanitizer"))
        GTEST_SKIP() << "the GL driver's leaks fail every windowed exit here";
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
    for (const std::string& file :
         {(dir.path / "no-such-folder" / "shot.png").string(), std::string("/dev/full")}) {
        GameRun run =
            RunExecutable({"--frames", "3", "--data-dir", data, "--screenshot", "2:" + file});
        EXPECT_EQ(run.status, 1) << file << ": " << run.err;
        EXPECT_TRUE(HasLine(run.err, "cannot write the screenshot " + file)) << run.err;
    }
}

}  // namespace
