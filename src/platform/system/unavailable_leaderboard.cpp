/*
 * Hands each callback to Answer with a fixed failing or empty result, whatever the arguments. The
 * callback is moved into the closure, which keeps it alive until Answer is done with it.
 */
#include "platform/system/unavailable_leaderboard.h"

#include <utility>

#include "platform/core/log.h"

namespace mj {

void UnavailableLeaderboard::Authenticate(DoneCallback done) {
    Answer([done = std::move(done)] { done(false); });
}

void UnavailableLeaderboard::LoadScores(const std::string&, ScoresCallback done) {
    Answer([done = std::move(done)] { done({}); });
}

void UnavailableLeaderboard::ReportScore(int64_t, const std::string&, DoneCallback done) {
    Answer([done = std::move(done)] { done(false); });
}

void UnavailableLeaderboard::ShowBoards() {
    Log("leaderboard: the service is unavailable");
}

}  // namespace mj
