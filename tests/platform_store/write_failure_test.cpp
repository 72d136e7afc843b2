#include <sys/resource.h>

#include <csignal>

#include "platform/store/preference_store.h"
#include "store_test_support.h"

namespace mj {
namespace {

// Lowers the largest file this process may write, the way a full disk stops
// a write half way; restores the limit when done.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }

  private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(StoreTest, AWriteThatCannotReachTheDiskIsLoggedAndChangesNothing) {
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    store->SetString("prize_own", "old");
    int heard = 0;
    store->SetWriteListener([&](std::string_view, const PrefValue&) { ++heard; });
    logLines.clear();
    {
        FileSizeLimit limit(64 * 1024);
        store->SetString("prize_own", std::string(256 * 1024, 'n'));
    }
    EXPECT_EQ(heard, 0);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("could not save \"prize_own\""), std::string::npos) << logLines[0];
    EXPECT_EQ(store->GetString("prize_own", ""), "old");

    // The store goes on working once there is room again.
    store->SetInt("runCount", 5);
    EXPECT_EQ(heard, 1);
    store.reset();
    store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("prize_own", ""), "old");
    EXPECT_EQ(store->GetInt("runCount", 0), 5);
}

}  // namespace
}  // namespace mj
