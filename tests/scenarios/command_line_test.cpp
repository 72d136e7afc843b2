// A value an option cannot mean is refused with exit status 2 and a message
// that names the option; the run never starts with a value put in its place.
#include <gtest/gtest.h>

#include "game_process.h"
#include "platform_system/temp_dir.h"

using mj::scenario::GameRun;
using mj::scenario::HasLine;
using mj::scenario::RunExecutable;

namespace {

// One refused option with its value, and the option name the message must show. The loop reads the
// first two arguments, so each case needs both.
struct Refused {
    std::vector<std::string> args;
    const char* option;
};

TEST(CommandLine, RefusesValuesAnOptionCannotMean) {
    // Several numbers sit one past a type's range: 2147483648 for a signed 32-bit integer,
    // 18446744073709551616 for an unsigned 64-bit one. 4294967296 would wrap to 0 in 32 bits,
    // turning 0:0:4294967296 into the valid 0:0:0.
    const Refused cases[] = {
        {{"--frames", "-5"}, "--frames"},
        {{"--frames", "2147483648"}, "--frames"},
        {{"--frames", "99999999999999999999999"}, "--frames"},
        {{"--frames", "10x"}, "--frames"},
        {{"--frames", ""}, "--frames"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", "0x10"}, "--seed"},
        {{"--seed", "+5"}, "--seed"},
        {{"--start", "0:0:4294967296"}, "--start"},
        {{"--start", "4294967296:0:0"}, "--start"},
        {{"--start", "0:1:3"}, "--start"},
        {{"--start", "2:0:0"}, "--start"},
        {{"--start", "-1:0:0"}, "--start"},
        {{"--start", "0:0"}, "--start"},
        {{"--screen", "0x960"}, "--screen"},
        {{"--dt", "0"}, "--dt"},
        {{"--language", "fr"}, "--language"},
        {{"--screenshot", "-1:shot.png"}, "--screenshot"},
        {{"--gui-dump", "x:dump.json"}, "--gui-dump"},
    };
    for (const auto& c : cases) {
        // The shared options are valid, so the refusal comes from the pair added after them.
        std::vector<std::string> args = {"--headless", "--data-dir", "/nonexistent/never-made"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        GameRun run = RunExecutable(args);
        std::string shown = c.args[0] + " " + c.args[1];
        EXPECT_EQ(run.status, 2) << shown << ": " << run.err;
        EXPECT_TRUE(HasLine(run.err, c.option)) << shown << " gave: " << run.err;
        // Refused before anything ran: not even the data folder was touched.
        EXPECT_FALSE(std::filesystem::exists("/nonexistent/never-made")) << shown;
    }
}

// The largest seed, 18446744073709551615, is one below the refused one. The last part of a start
// may be 3 when the middle part is 0, as in 0:0:3, while 0:1:3 is refused above.
TEST(CommandLine, TakesTheEdgesOfEachRange) {
    // All these runs share one data folder, which is removed when the test ends.
    mj::TempDir data("mojitoss_cli");
    const std::vector<std::vector<std::string>> accepted = {
        {"--frames", "0"},
        {"--frames", "2", "--seed", "0"},
        {"--frames", "2", "--seed", "18446744073709551615"},
        {"--frames", "2", "--start", "1:1:2"},
        {"--frames", "2", "--start", "0:0:3"},
    };
    // Runs of at most two frames are enough, since only the exit status is checked.
    for (const auto& extra : accepted) {
        std::vector<std::string> args = {"--headless", "--data-dir", data.path.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        GameRun run = RunExecutable(args);
        EXPECT_EQ(run.status, 0) << extra[0] << " " << extra[1] << ": " << run.err;
    }
}

}  // namespace
