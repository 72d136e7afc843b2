// A player's saves survive the game being killed at any moment: runs of the
// real executable are killed with SIGKILL at random points, and the store
// must open every time and never lose a launch that was counted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"

namespace {

pid_t StartGame(const std::filesystem::path& data) {
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        dup2(devnull, 1);
        execl(MOJITOSS_EXE, MOJITOSS_EXE, "--headless", "--frames", "100000", "--start", "0:1:2",
              "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

}  // namespace

TEST(KilledGame, StoreAlwaysOpensAndKeepsEveryCountedLaunch) {
    mj::SetLogToStderr(false);
    auto data =
        std::filesystem::temp_directory_path() / ("mojitoss_kill_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayMs(0, 40);
    int lastCount = 0;
    for (int round = 0; round < 20; ++round) {
        pid_t pid = StartGame(data);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        auto store = mj::PreferenceStore::Open(data / "prefs.sqlite3");
        ASSERT_TRUE(store) << "round " << round;
        int count = store->GetInt("runCount", 0);
        // A kill before the launch was written leaves the count; it never goes back.
        EXPECT_GE(count, lastCount) << "round " << round;
        EXPECT_LE(count, lastCount + 1) << "round " << round;
        lastCount = count;
        for (auto& e : std::filesystem::directory_iterator(data))
            EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos)
                << "round " << round << ": the store was found damaged";
    }
    EXPECT_GT(lastCount, 0);
    std::filesystem::remove_all(data);
}
