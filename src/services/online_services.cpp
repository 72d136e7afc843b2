/*
 * Picks file-backed or unavailable backends once, when the pair is made, and lends that pair to an
 * engine by raw pointer.
 */
#include "services/online_services.h"

#include "platform/core/engine.h"
#include "platform/system/event_file_analytics.h"
#include "platform/system/local_leaderboard.h"
#include "platform/system/unavailable_analytics.h"
#include "platform/system/unavailable_leaderboard.h"

// The engine receives plain pointers while the unique_ptrs stay here, so resetting either member
// after this call leaves the engine with a dangling service.
void OnlineServices::RegisterWith(mj::Engine& engine) const {
    engine.SetService<mj::LeaderboardService>(leaderboard.get());
    engine.SetService<mj::AnalyticsService>(analytics.get());
}

std::unique_ptr<OnlineServices> MakeOnlineServices(const std::filesystem::path& dataDir,
                                                   bool available) {
    auto services = std::make_unique<OnlineServices>();
    // Both branches fill both members, so a pair built here does not register a null service.
    if (available) {
        services->leaderboard =
            std::make_unique<mj::LocalLeaderboard>(dataDir / mj::BOARDS_FILE_NAME);
        services->analytics =
            std::make_unique<mj::EventFileAnalytics>(dataDir / mj::ANALYTICS_FILE_NAME);
    } else {
        services->leaderboard = std::make_unique<mj::UnavailableLeaderboard>();
        services->analytics = std::make_unique<mj::UnavailableAnalytics>();
    }
    return services;
}
