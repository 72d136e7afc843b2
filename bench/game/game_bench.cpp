// Headless boot to the first frame, and the CPU cost of one frame of a game
// in progress, played by the bot (no trace, silent sound, the real engine,
// physics and store).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "harness/session.h"
#include "platform/core/log.h"
#include "play/game_manager.h"

namespace {

std::filesystem::path FreshDataDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("mojitoss_bench_") + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

RunOptions HeadlessOptions(const std::filesystem::path& data) {
    RunOptions o;
    o.headless = true;
    o.dataDir = data.string();
    o.clock = "2026-12-20T14:05:30";
    o.seed = 3;
    return o;
}

void BM_BootToFirstFrame(benchmark::State& state) {
    mj::SetLogToStderr(false);
    auto data = FreshDataDir("boot");
    for (auto _ : state) {
        Session session(HeadlessOptions(data), "mojitoss");
        session.Boot();
        session.StepFrame();
        benchmark::DoNotOptimize(session.FrameNumber());
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_BootToFirstFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameOfGameInProgress(benchmark::State& state) {
    mj::SetLogToStderr(false);
    auto data = FreshDataDir("frame");
    RunOptions o = HeadlessOptions(data);
    o.start = StartRequest{0, 0, 0};
    // The bot plays: letters are carried, thrown, flown and delivered.
    o.autoplay = true;
    Session session(o, "mojitoss");
    session.Boot();
    CS_GameManager* gm = nullptr;
    for (int i = 0; i < 400; ++i) {
        session.StepFrame();
        mj::Object* obj = session.GetEngine().FindByName("gGameManager");
        gm = obj ? obj->Get<CS_GameManager>() : nullptr;
        if (gm && gm->pGameState == StateName(GameState::Play)) break;
    }
    if (!gm || gm->pGameState != StateName(GameState::Play)) {
        state.SkipWithError("the game did not reach play");
        return;
    }
    for (auto _ : state) session.StepFrame();
    state.counters["letters"] = gm->pMojiCount;
    state.counters["state_is_play"] = gm->pGameState == StateName(GameState::Play) ? 1 : 0;
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_FrameOfGameInProgress)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
