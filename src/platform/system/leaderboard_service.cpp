#include "platform/system/leaderboard_service.h"

#include <utility>

namespace mj {

void LeaderboardService::Answer(std::function<void()> answer) {
    std::lock_guard lock(mutex);
    answers.push_back(std::move(answer));
}

void LeaderboardService::DeliverAnswers() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex);
        due.swap(answers);
    }
    // Outside the lock: an answer usually asks the service for more.
    for (auto& answer : due) answer();
}

size_t LeaderboardService::PendingAnswers() {
    std::lock_guard lock(mutex);
    return answers.size();
}

}  // namespace mj
