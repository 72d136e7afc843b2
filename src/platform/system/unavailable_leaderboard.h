#pragma once
// A leaderboard service that is not there: sign-in fails, every board is
// empty, every report fails and the board screen is never shown (a log line
// says so). For runs without online services.
#include "platform/system/leaderboard_service.h"

namespace mj {

class UnavailableLeaderboard : public LeaderboardService {
  public:
    void Authenticate(DoneCallback done) override;
    std::string LocalUserId() override { return {}; }
    void LoadScores(const std::string& boardId, ScoresCallback done) override;
    void ReportScore(int64_t value, const std::string& boardId, DoneCallback done) override;
    void ShowBoards() override;
};

}  // namespace mj
