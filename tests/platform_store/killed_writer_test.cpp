#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "platform/store/preference_store.h"
#include "store_test_support.h"

namespace mj {
namespace {

// The child counts up in the store and reports each value whose SetInt has
// returned. Never returns.
[[noreturn]] void CountForever(const std::filesystem::path& file, int reportFd) {
    auto store = PreferenceStore::Open(file);
    // A write kept in memory would not survive; this test is about the disk.
    if (!store || !store->SavesOn()) _exit(2);
    int value = store->GetInt("counter", 0);
    for (;;) {
        ++value;
        store->SetInt("counter", value);
        if (write(reportFd, &value, sizeof value) != sizeof value) _exit(3);
    }
}

TEST_F(StoreTest, EveryWriteThatReturnedSurvivesSigkill) {
    std::mt19937 rng(20261220);
    int lastReported = 0;
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            CountForever(file, fds[1]);
        }
        close(fds[1]);

        // Let it make a random number of writes, then kill it a random few
        // microseconds into the next one.
        const int reportsBeforeKill = static_cast<int>(rng() % 80) + 1;
        int value = 0;
        for (int i = 0; i < reportsBeforeKill && read(fds[0], &value, sizeof value) == sizeof value;
             ++i) {
            lastReported = value;
        }
        usleep(rng() % 400);
        kill(child, SIGKILL);
        while (read(fds[0], &value, sizeof value) == sizeof value) lastReported = value;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself in round " << round << ", status " << status;

        auto store = PreferenceStore::Open(file);
        ASSERT_TRUE(store) << "round " << round;
        int stored = store->GetInt("counter", -1);
        // The write in flight at the kill may or may not have landed.
        EXPECT_GE(stored, lastReported) << "round " << round;
        EXPECT_LE(stored, lastReported + 1) << "round " << round;
        EXPECT_TRUE(logLines.empty()) << logLines.front();
        lastReported = stored;
    }
}

}  // namespace
}  // namespace mj
