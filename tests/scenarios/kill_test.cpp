// A player's saves survive the game being killed at any moment: runs of the
// real executable are killed with SIGKILL at random points, and the store
// must open every time and never lose a launch that was counted.
//
// Each run is killed only once its trace shows the launch count written (the
// store reports a write to the trace after it reached the disk), then at a
// random moment later, so every round counts one launch however slow or
// loaded the machine is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"

namespace {

pid_t StartGame(const std::filesystem::path& data, const std::filesystem::path& trace) {
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        dup2(devnull, 1);
        execl(MOJITOSS_EXE, MOJITOSS_EXE, "--headless", "--frames", "100000", "--start", "0:1:2",
              "--data-dir", data.c_str(), "--trace", trace.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits until the trace holds `needle`; false when the game ended first.
bool WaitForTrace(pid_t pid, const std::filesystem::path& trace, const std::string& needle) {
    std::string seen;
    std::streamoff offset = 0;
    for (;;) {
        std::ifstream in(trace, std::ios::binary);
        if (in && in.seekg(offset)) {
            std::string more((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
            offset += std::streamoff(more.size());
            // Keep a tail long enough for a needle cut across two reads.
            seen =
                seen.substr(seen.size() > needle.size() ? seen.size() - needle.size() : 0) + more;
            if (seen.find(needle) != std::string::npos) return true;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

TEST(KilledGame, StoreAlwaysOpensAndKeepsEveryCountedLaunch) {
    mj::SetLogToStderr(false);
    auto dir =
        std::filesystem::temp_directory_path() / ("mojitoss_kill_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto data = dir / "data", trace = dir / "trace.jsonl";
    std::filesystem::create_directories(dir);
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayMs(0, 40);
    int lastCount = 0;
    for (int round = 0; round < 20; ++round) {
        std::filesystem::remove(trace);
        pid_t pid = StartGame(data, trace);
        ASSERT_GT(pid, 0);
        const bool counted = WaitForTrace(pid, trace,
                                          "\"event\":\"prefs\",\"key\":\"runCount\",\"value\":" +
                                              std::to_string(lastCount + 1) + "}");
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(counted) << "round " << round << ": the game ended before counting its launch";
        auto store = mj::PreferenceStore::Open(data / "prefs.sqlite3");
        ASSERT_TRUE(store) << "round " << round;
        // The launch was written before the kill: it is there, and only once.
        EXPECT_EQ(store->GetInt("runCount", 0), lastCount + 1) << "round " << round;
        lastCount = store->GetInt("runCount", 0);
        for (auto& e : std::filesystem::directory_iterator(data))
            EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos)
                << "round " << round << ": the store was found damaged";
    }
    EXPECT_EQ(lastCount, 20);
    std::filesystem::remove_all(dir);
}
