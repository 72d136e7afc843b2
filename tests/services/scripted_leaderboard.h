/*
 * Records each request at once but queues its callback through Answer. The callback looks up the
 * settings when it runs, so a test can still change them between request and delivery.
 */
#pragma once
// A leaderboard service whose answers a test sets in advance, and which
// remembers what it was asked. Answers go through the real answer queue.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/leaderboard_service.h"

class ScriptedLeaderboard : public mj::LeaderboardService {
  public:
    bool signInSucceeds = true;
    bool reportSucceeds = true;
    std::string localId = "me";
    std::map<std::string, std::vector<mj::LeaderboardScore>> boards;

    int authentications = 0;
    std::vector<std::string> loadsAsked;
    std::vector<std::pair<int64_t, std::string>> reports;
    int shows = 0;

    // Comparing this sum before and after an action shows whether the action asked the service for
    // anything.
    int Requests() const {
        return authentications + int(loadsAsked.size()) + int(reports.size()) + shows;
    }

    void Authenticate(DoneCallback done) override {
        ++authentications;
        Answer([this, done] { done(signInSucceeds); });
    }
    std::string LocalUserId() override { return localId; }
    void LoadScores(const std::string& boardId, ScoresCallback done) override {
        loadsAsked.push_back(boardId);
        // A board the test never set up is created empty by the lookup, so its answer is an empty
        // list, not a failure.
        Answer([this, boardId, done] { done(boards[boardId]); });
    }
    void ReportScore(int64_t value, const std::string& boardId, DoneCallback done) override {
        reports.emplace_back(value, boardId);
        Answer([this, done] { done(reportSucceeds); });
    }
    // Only counted: there is no callback, so nothing is queued.
    void ShowBoards() override { ++shows; }
};
