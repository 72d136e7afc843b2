#pragma once
// The leaderboard service: signs the local user in, loads a board's scores,
// reports a score and shows the service's own board screen.
//
// Every answer comes later, as a callback, never from inside the call that
// asked for it: a backend hands its answers to Answer(), and they run when
// the service's client calls DeliverAnswers() on the main thread (once per
// frame). Answers posted while DeliverAnswers runs wait for the next call.
// Answer() may be called from any thread; everything else is main thread only.
// A failure is an answer (false, or an empty list), never an exception.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace mj {

struct LeaderboardScore {
    std::string userId;
    std::string boardId;
    int64_t value = 0;
};

class LeaderboardService {
  public:
    using DoneCallback = std::function<void(bool success)>;
    using ScoresCallback = std::function<void(const std::vector<LeaderboardScore>& scores)>;

    virtual ~LeaderboardService() = default;

    // `done` is called once with whether the local user is signed in.
    virtual void Authenticate(DoneCallback done) = 0;
    // Compared with the user id of loaded scores; empty before sign-in.
    virtual std::string LocalUserId() = 0;
    // `done` is called once with the board's scores (possibly none).
    virtual void LoadScores(const std::string& boardId, ScoresCallback done) = 0;
    // `done` is called once with whether the score was recorded.
    virtual void ReportScore(int64_t value, const std::string& boardId, DoneCallback done) = 0;
    virtual void ShowBoards() = 0;

    // Runs the answers queued before this call, in the order they were queued.
    void DeliverAnswers();
    size_t PendingAnswers();

  protected:
    void Answer(std::function<void()> answer);

  private:
    std::mutex mutex;
    std::vector<std::function<void()>> answers;
};

}  // namespace mj
