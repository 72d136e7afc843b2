#pragma once
// A data folder with saves in it, for runs of the real game that meet an
// ordinary trouble: what was saved before must be there afterwards, and no
// file may be renamed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game_process.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "platform/system/local_leaderboard.h"

namespace mj::scenario {

// What the fixture saves before the trouble.
inline constexpr int SAVED_RUN_COUNT = 5;
inline constexpr int SAVED_SCORE = 4461;
inline constexpr const char* SAVED_BOARD = "board_0_1_2";

class SavesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetLogToStderr(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               (std::string("mj_saves_") + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        data = root / "data";
    }
    void TearDown() override {
        std::filesystem::remove_all(root);
        SetLogToStderr(true);
    }

    // A first run makes every file; then the saves get known values.
    void MakeSaves() {
        ASSERT_EQ(RunGame(data).status, 0);
        auto store = PreferenceStore::Open(data / "prefs.sqlite3");
        ASSERT_TRUE(store);
        store->SetInt("runCount", SAVED_RUN_COUNT);
        store->SetInt("svVersion", 100);
        store->SetString("prize_own", "0,1,1");
        store.reset();
        LocalLeaderboard board(data / BOARDS_FILE_NAME);
        board.Authenticate([](bool) {});
        board.ReportScore(SAVED_SCORE, SAVED_BOARD, [](bool) {});
        board.DeliverAnswers();
        before = MainFiles();
    }

    // The data folder's files, without SQLite's companions (which come and
    // go with every open): a file renamed or added shows here.
    std::vector<std::string> MainFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(data)) {
            std::string name = e.path().filename().string();
            auto endsWith = [&](const std::string& s) {
                return name.size() > s.size() &&
                       name.compare(name.size() - s.size(), s.size(), s) == 0;
            };
            if (!endsWith("-wal") && !endsWith("-shm") && !endsWith("-journal"))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Everything MakeSaves wrote is there, read the way the next start reads it.
    void ExpectSavesKept(int runCount = SAVED_RUN_COUNT) {
        EXPECT_EQ(MainFiles(), before);
        auto store = PreferenceStore::Open(data / "prefs.sqlite3");
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("runCount", -1), runCount);
        EXPECT_EQ(store->GetInt("svVersion", -1), 100);
        EXPECT_EQ(store->GetString("prize_own", ""), "0,1,1");
        store.reset();
        EXPECT_EQ(BestScore(), SAVED_SCORE);
    }

    int64_t BestScore() {
        LocalLeaderboard board(data / BOARDS_FILE_NAME);
        int64_t best = -1;
        board.Authenticate([](bool) {});
        board.LoadScores(SAVED_BOARD, [&](const std::vector<LeaderboardScore>& scores) {
            if (!scores.empty()) best = scores[0].value;
        });
        board.DeliverAnswers();
        return best;
    }

    std::filesystem::path root;
    std::filesystem::path data;
    std::vector<std::string> before;
};

}  // namespace mj::scenario
