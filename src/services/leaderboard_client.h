#pragma once
// GameCenterManager_zel: the leaderboard client on the app-wide platformer
// object, beside CS_Platformer. Its template sets leaderBoardNum and the
// board identifiers; OnCreate lays out the slots. On its first frame it asks
// the engine's LeaderboardService to sign the local player in and, once
// signed in, loads the player's own entry of every board slot that has an
// identifier into array_score. Every frame it lets the service deliver its
// answers, so those callbacks run on the main thread, during this
// component's OnFrame; they change only this component's fields and log.
// Without a service (none registered) it logs once and stays signed out.
// Nothing in the game waits for it; the high-score buttons never reach it
// (CS_Platformer::AccessHS only raises the wait popup).
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

class CS_Platformer;
namespace mj {
class LeaderboardService;
struct LeaderboardScore;
}  // namespace mj

class GameCenterManager_zel : public mj::Component {
  public:
    static constexpr int MAX_BOARDS = 20;

    int leaderBoardNum = 0;
    std::string leaderBoardID_00, leaderBoardID_01, leaderBoardID_02, leaderBoardID_03,
        leaderBoardID_04, leaderBoardID_05, leaderBoardID_06, leaderBoardID_07, leaderBoardID_08,
        leaderBoardID_09, leaderBoardID_10, leaderBoardID_11, leaderBoardID_12, leaderBoardID_13,
        leaderBoardID_14, leaderBoardID_15, leaderBoardID_16, leaderBoardID_17, leaderBoardID_18,
        leaderBoardID_19;
    bool canAccessHighScore = false;
    // One slot per board in use; a slot whose identifier field is empty holds none.
    std::vector<std::optional<std::string>> array_leaderBoardID;
    std::vector<int> array_score;
    mj::Ref<CS_Platformer> gPlatformer;
    int leaderBoardIndex = 0;

    // The identifier field numbered `theNumber` (0 to MAX_BOARDS - 1), for
    // templates that fill the fields from a table.
    std::string& LeaderBoardIDField(int theNumber);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    // Reports array_score[theScoreNum] to the board of that slot; the answer is logged.
    void ResistScore(int theScoreNum);
    // Opens the service's board screen; the argument is not used.
    void DisplayHighScore(int theLeaderBoardNum);

  private:
    void Authenticated(bool theSuccess);
    void ScoresLoaded(const std::vector<mj::LeaderboardScore>& theScores);

    mj::LeaderboardService* service = nullptr;
};
