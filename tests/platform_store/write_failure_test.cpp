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

TEST_F(StoreTest, AWriteThatCannotReachTheDiskIsKeptAndSavedWithTheNextWrite) {
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    store->SetString("prize_own", "old");
    std::vector<std::string> heard;
    store->SetWriteListener(
        [&](std::string_view key, const PrefValue&) { heard.emplace_back(key); });
    logLines.clear();
    const std::string big(256 * 1024, 'n');
    {
        FileSizeLimit limit(64 * 1024);
        store->SetString("prize_own", big);
        store->SetInt("dayCount", 4);
    }
    EXPECT_TRUE(heard.empty());
    ASSERT_EQ(logLines.size(), 1u) << "one line when saves pause, none per write";
    EXPECT_NE(logLines[0].find("saves are paused"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("\"prize_own\""), std::string::npos) << logLines[0];
    EXPECT_FALSE(store->SavesOn());
    // The game goes on with the values it wrote.
    EXPECT_EQ(store->GetString("prize_own", ""), big);
    EXPECT_EQ(store->GetInt("dayCount", 0), 4);

    // Once there is room, the next write stores everything that waited.
    store->SetInt("runCount", 5);
    EXPECT_EQ(heard, (std::vector<std::string>{"dayCount", "prize_own", "runCount"}));
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[1].find("saves resumed"), std::string::npos) << logLines[1];
    EXPECT_TRUE(store->SavesOn());
    store.reset();
    store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("prize_own", ""), big);
    EXPECT_EQ(store->GetInt("dayCount", 0), 4);
    EXPECT_EQ(store->GetInt("runCount", 0), 5);
}

}  // namespace
}  // namespace mj
