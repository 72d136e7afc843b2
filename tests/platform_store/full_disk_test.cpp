// A full disk, injected below SQLite: the same contract the scenario tests
// check on a real small file system, here with no mount needed.
#include "full_disk_vfs.h"
#include "platform/store/preference_store.h"
#include "platform/system/local_leaderboard.h"
#include "store_test_support.h"

namespace mj {
namespace {

// The disk member is built before SetUp and destroyed after TearDown, so its VFS is the default
// for each store a test body opens, and those local stores are closed before it is unregistered.
class FullDiskTest : public StoreTest {
  protected:
    void TearDown() override {
        // The flag is static and outlives the fixture. Without this reset, a test that stops early
        // at a failed ASSERT would hand a full disk to the next one.
        FullDiskVfs::Full() = false;
        StoreTest::TearDown();
    }
    FullDiskVfs disk;
};

// Gives the first score listed for the id, or -1 when the list is empty or no answer came. The
// callback writes to a local by reference, so the answers have to be delivered before this
// returns.
int64_t Best(LocalLeaderboard& board, const std::string& id) {
    int64_t best = -1;
    board.Authenticate([](bool) {});
    board.LoadScores(id, [&](const std::vector<LeaderboardScore>& s) {
        if (!s.empty()) best = s[0].value;
    });
    board.DeliverAnswers();
    return best;
}

TEST_F(FullDiskTest, AStartOnAFullDiskReadsTheStoreAndSavesOnceThereIsRoom) {
    {
        auto store = PreferenceStore::Open(file);
        ASSERT_TRUE(store);
        store->SetInt("runCount", 5);
        store->SetString("prize_own", "0,1");
    }
    // Taken with the store closed, to be compared with a second listing that is also taken after
    // closing. A renamed or leftover file would make the two differ.
    const auto before = FolderListing(dir);
    FullDiskVfs::Full() = true;

    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("the disk is full, saves are paused"), std::string::npos)
        << logLines[0];
    EXPECT_EQ(store->GetInt("runCount", 0), 5);
    EXPECT_EQ(store->GetString("prize_own", ""), "0,1");
    // Both writes happen while saving is paused: they must be readable at once, yet add no log
    // line to the one from opening.
    store->SetInt("runCount", 6);
    store->SetInt("dayCount", 2);
    EXPECT_EQ(store->GetInt("runCount", 0), 6);
    EXPECT_EQ(logLines.size(), 1u) << logLines.back();
    EXPECT_FALSE(store->SavesOn());

    FullDiskVfs::Full() = false;
    // Writing one more key once there is room must also carry the two waiting values, runCount 6
    // and dayCount 2, to the disk.
    store->SetInt("lastPlayDate", 9);
    EXPECT_TRUE(store->SavesOn());
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[1].find("saves resumed"), std::string::npos) << logLines[1];
    store.reset();
    EXPECT_EQ(FolderListing(dir), before);

    // A new store has nothing in memory, so these values can only come from the file.
    store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("runCount", 0), 6);
    EXPECT_EQ(store->GetInt("dayCount", 0), 2);
    EXPECT_EQ(store->GetInt("lastPlayDate", 0), 9);
    EXPECT_EQ(store->GetString("prize_own", ""), "0,1");
}

TEST_F(FullDiskTest, SeveralStringsOnAFullDiskWaitTogetherAndAreNamedInOneLine) {
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    FullDiskVfs::Full() = true;
    // The failed call must give a single log line naming both keys in order, not a line per key.
    store->SetStrings({{"fixedRandom_0", "1"}, {"fixedRandom_1", "2"}});
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("\"fixedRandom_0\", \"fixedRandom_1\""), std::string::npos)
        << logLines[0];
    EXPECT_EQ(store->GetString("fixedRandom_1", ""), "2");
    EXPECT_FALSE(store->SavesOn());

    FullDiskVfs::Full() = false;
    store->SetInt("runCount", 2);
    store.reset();
    store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("fixedRandom_0", ""), "1");
    EXPECT_EQ(store->GetString("fixedRandom_1", ""), "2");
}

TEST_F(FullDiskTest, AFirstStartOnAFullDiskLeavesNoDamagedFile) {
    FullDiskVfs::Full() = true;
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store) << (logLines.empty() ? "" : logLines.back());
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("the disk is full"), std::string::npos) << logLines[0];
    store->SetInt("runCount", 1);
    EXPECT_EQ(store->GetInt("runCount", 0), 1);
    // A store that could not be created for lack of room must not be treated as a broken one,
    // which would leave a file with "damaged" in its name.
    for (const std::string& name : FolderListing(dir))
        EXPECT_EQ(name.find("damaged"), std::string::npos) << name;

    FullDiskVfs::Full() = false;
    // The value 1 written during the full spell has to reach the file along with this one.
    store->SetInt("svVersion", 100);
    store.reset();
    store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("runCount", 0), 1);
    EXPECT_EQ(store->GetInt("svVersion", 0), 100);
}

TEST_F(FullDiskTest, TheBoardKeepsAScoreReportedOnAFullDisk) {
    const auto boards = dir / BOARDS_FILE_NAME;
    {
        LocalLeaderboard board(boards);
        board.Authenticate([](bool) {});
        board.ReportScore(4461, "b", [](bool) {});
        board.DeliverAnswers();
    }
    FullDiskVfs::Full() = true;
    {
        LocalLeaderboard board(boards);
        EXPECT_EQ(Best(board, "b"), 4461);
        bool reported = false;
        // The report is answered with true although nothing can be saved now, and the next Best
        // call already sees 5000 instead of 4461.
        board.ReportScore(5000, "b", [&](bool ok) { reported = ok; });
        board.DeliverAnswers();
        EXPECT_TRUE(reported);
        EXPECT_EQ(Best(board, "b"), 5000);
        FullDiskVfs::Full() = false;
        // A score for another board, "c", triggers the save that also stores the waiting 5000 of
        // "b". The last board object below reads both back from the file.
        board.ReportScore(10, "c", [](bool) {});
        board.DeliverAnswers();
    }
    ASSERT_GE(logLines.size(), 2u);
    EXPECT_NE(logLines.front().find("leaderboard: the disk is full"), std::string::npos)
        << logLines.front();
    EXPECT_NE(logLines.back().find("leaderboard: saves resumed"), std::string::npos)
        << logLines.back();
    EXPECT_FALSE(std::filesystem::exists(boards.string() + ".damaged-1"));
    LocalLeaderboard board(boards);
    EXPECT_EQ(Best(board, "b"), 5000);
    EXPECT_EQ(Best(board, "c"), 10);
}

}  // namespace
}  // namespace mj
