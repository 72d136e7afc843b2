#pragma once
// The leaderboard and analytics services of one run. Available: the local
// backends, keeping their files in the data folder (boards.sqlite3,
// analytics.jsonl). Not available: backends that report themselves
// unavailable. Make them before the first scene is loaded and keep them
// until the engine is gone; RegisterWith hands both to the engine, where
// GameCenterManager_zel and FirebaseManager_zel2 find them.
#include <filesystem>
#include <memory>

#include "platform/system/analytics_service.h"
#include "platform/system/leaderboard_service.h"

namespace mj {
class Engine;
}

struct OnlineServices {
    std::unique_ptr<mj::LeaderboardService> leaderboard;
    std::unique_ptr<mj::AnalyticsService> analytics;

    void RegisterWith(mj::Engine& engine) const;
};

std::unique_ptr<OnlineServices> MakeOnlineServices(const std::filesystem::path& dataDir,
                                                   bool available);
