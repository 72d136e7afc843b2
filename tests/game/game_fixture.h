#pragma once
// Boots the real game headless in a temporary data folder with a fixed clock
// and a seeded random source, and reads back what a run produced: the trace,
// the stored values and the live components.
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/session.h"
#include "play/game_state.h"

class CS_ValueHolder;
class CS_GameManager;
namespace mj {
class PreferenceStore;
}

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a run on the fixture's data folder (a second call is a second launch).
    void Launch();
    void Frames(long n);
    // Runs frames until the game state is `state` or `limit` frames passed; true when reached.
    bool RunUntilState(GameState state, long limit = 6000);
    void EndRun();
    // A finger at a logical point (640 x 960, top-left origin): down in the
    // next frame, up the frame after; runs both frames and one more, so a
    // button under it has fired when this returns.
    void Tap(float lx, float ly);
    glm::vec2 LogicalToPixels(float lx, float ly);
    // The names of states, as the trace writes them.
    static std::vector<std::string> StateNames(std::initializer_list<GameState> states);
    // Enters "game_start" for a combination, as a player who has read the how-to.
    void StartGame(int type, int mode, int difficulty);

    CS_ValueHolder& ValueHolder();
    CS_GameManager& GameManager();
    mj::Engine& Engine() { return session->GetEngine(); }
    int CountTagged(const std::string& tag);

    // Trace lines of the current run (flushed on demand).
    std::vector<nlohmann::json> Trace();
    std::vector<nlohmann::json> Events(const std::string& event);
    // The store as a new run would read it (opens the file; call between runs).
    std::unique_ptr<mj::PreferenceStore> OpenStore();

    // Writes a short 16-bit mono WAV tone at content/<resourcePath>.wav and
    // points the run's content folder there.
    void WriteClip(const std::string& resourcePath, double seconds = 0.5);
    // Every sound event of the trace as "channel op clip".
    std::vector<std::string> Sounds();

    RunOptions options;
    std::filesystem::path dir;
    std::unique_ptr<Session> session;
    int runIndex = 0;
};
