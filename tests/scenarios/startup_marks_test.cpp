// The start-up marks a benchmark asks for: one line per moment, counted from
// the exec time the runner gives, or from the first mark when what it gives
// is not a time on this clock.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "game_process.h"
#include "platform_system/temp_dir.h"

namespace mj::scenario {
namespace {

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// The moments a headless run writes, with their times.
std::vector<std::pair<std::string, double>> Marks(const std::string& err) {
    std::vector<std::pair<std::string, double>> marks;
    const std::regex line(R"(^start-up: (.+) (-?[0-9.]+) ms$)");
    std::istringstream lines(err);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line)) marks.emplace_back(m[1], std::stod(m[2]));
    }
    return marks;
}

TEST(StartupMarks, CountFromTheGivenExecOrElseFromTheFirstMark) {
    TempDir dir("mojitoss_marks");
    struct Case {
        const char* what;
        std::string execNs;  // empty: not set
        bool fromGiven;
    };
    // Ten seconds before now: every mark is at least that late.
    const long long earlier = NowNs() - 10'000'000'000LL;
    const Case cases[] = {
        {"given", std::to_string(earlier), true},
        {"not set", "", false},
        {"not a number", "soon", false},
        {"a number and more", std::to_string(earlier) + "x", false},
        {"after now (another clock)", std::to_string(NowNs() + 3'600'000'000'000LL), false},
        {"negative", "-5", false},
    };
    for (const Case& c : cases) {
        setenv("MOJITOSS_STARTUP_MARKS", "1", 1);
        if (c.execNs.empty())
            unsetenv("MOJITOSS_EXEC_NS");
        else
            setenv("MOJITOSS_EXEC_NS", c.execNs.c_str(), 1);
        GameRun run = RunGame(dir.path / c.what, 2);
        unsetenv("MOJITOSS_STARTUP_MARKS");
        unsetenv("MOJITOSS_EXEC_NS");
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        const auto marks = Marks(run.err);
        ASSERT_GE(marks.size(), 3u) << c.what << ": " << run.err;
        EXPECT_EQ(marks.front().first, "main") << c.what;
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_GE(marks[i].second, 0.0) << c.what << " " << marks[i].first;
            if (i) {
                EXPECT_GE(marks[i].second, marks[i - 1].second) << c.what << " in order";
            }
        }
        if (c.fromGiven)
            EXPECT_GE(marks.front().second, 10'000.0) << c.what;
        else
            EXPECT_LT(marks.front().second, 10'000.0) << c.what << ": counted from the first mark";
    }
    // Not asked for, nothing is written.
    GameRun quiet = RunGame(dir.path / "quiet", 2);
    EXPECT_TRUE(Marks(quiet.err).empty()) << quiet.err;
}

TEST(StartupMarks, AWindowsFirstFramesAreMarkedStepByStepAndNoLaterOne) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TempDir dir("mojitoss_marks_window");
    setenv("MOJITOSS_STARTUP_MARKS", "1", 1);
    GameRun run = RunExecutable(
        {"--window", "320x480", "--frames", "4", "--data-dir", (dir.path / "data").string()});
    unsetenv("MOJITOSS_STARTUP_MARKS");
    if (run.status != 0 && !HasLine(run.err, "start-up: window"))
        GTEST_SKIP() << "no window can be opened here: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    const auto marks = Marks(run.err);
    const auto at = [&](const std::string& what) {
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i].first == what) return long(i);
        return -1L;
    };
    // Each of the start's frames, its steps in the order they are taken.
    const char* steps[] = {"recorded",    "targets bound, pictures uploaded",
                           "drawn ahead", "waited for the frame before",
                           "drawn",       "presented"};
    for (int frame = 0; frame < 3; ++frame) {
        long last = -1;
        for (const char* step : steps) {
            const std::string what = "frame " + std::to_string(frame) + " " + step;
            const long i = at(what);
            EXPECT_GT(i, last) << what << " missing or out of order:\n" << run.err;
            last = std::max(last, i);
        }
    }
    EXPECT_LT(at("frame 2 presented"), at("leaving")) << run.err;
    // Past the start, frames go unmarked: play is not slowed by them.
    EXPECT_FALSE(HasLine(run.err, "start-up: frame 3")) << run.err;
}

}  // namespace
}  // namespace mj::scenario
