/*
 * Launches the whole game with either scripted or real online services and checks what it asks of
 * them, logs and writes to disk. LaunchWith creates a session, installs the services and only then
 * boots, so the first frame already finds them. LaunchOnline does this with the services from
 * MakeOnlineServices. The tests then run to a game state and count log events, service requests or
 * lines of the analytics file.
 */
#include "services/online_services.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "app/platformer.h"
#include "app/value_holder.h"
#include "game/game_fixture.h"
#include "platform/system/event_file_analytics.h"
#include "scripted_leaderboard.h"
#include "services/leaderboard_client.h"

namespace {

class OnlineServicesTest : public GameFixture {
  protected:
    void TearDown() override {
        // The session goes first because its engine still refers to the registered services.
        session.reset();
        online.reset();  // finishes the event file's queue before the folder goes
        GameFixture::TearDown();
    }

    // A launch whose services are set before the first frame, as the harness sets its own.
    void LaunchWith(const std::function<void(mj::Engine&)>& setServices) {
        session.reset();
        // A new number gives each launch its own trace file, so log counts start from zero again.
        ++runIndex;
        options.tracePath = (dir / ("trace" + std::to_string(runIndex) + ".jsonl")).string();
        session = std::make_unique<Session>(options, "mojitoss");
        ASSERT_TRUE(session->Ok());
        setServices(Engine());
        session->Boot();
    }
    void LaunchOnline(bool available) {
        online = MakeOnlineServices(options.dataDir, available);
        LaunchWith([this](mj::Engine& e) { online->RegisterWith(e); });
    }
    int Logged(const std::string& text) {
        int n = 0;
        for (auto& l : Events("log")) n += l["text"] == text;
        return n;
    }
    int LoggedStartingWith(const std::string& prefix) {
        int n = 0;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        for (auto& l : Events("log")) n += l["text"].get<std::string>().rfind(prefix, 0) == 0;
        return n;
    }

    // Stays null in tests that call LaunchWith with a service of their own.
    std::unique_ptr<OnlineServices> online;
};

TEST_F(OnlineServicesTest, TheHighScoreButtonOnlyRaisesTheWaitPopup) {
    ScriptedLeaderboard boards;
    LaunchWith([&](mj::Engine& e) { e.SetService<mj::LeaderboardService>(&boards); });
    ASSERT_TRUE(RunUntilState(GameState::TitleRoot));
    EXPECT_EQ(boards.authentications, 1);
    EXPECT_EQ(boards.loadsAsked.size(), 14u);
    // One sign-in and 14 loads make 15 requests; the button must leave that number unchanged.
    const int asked = boards.Requests();

    ASSERT_FALSE(ValueHolder().open_popup_wait_hs);
    Engine().FindWithTag("Platformer")->Get<CS_Platformer>()->AccessHS(1, 0, 2);
    Frames(10);
    EXPECT_TRUE(ValueHolder().open_popup_wait_hs);
    EXPECT_EQ(boards.Requests(), asked);
    // No answer is waiting either, so the popup did not come from a request in flight.
    EXPECT_EQ(boards.PendingAnswers(), 0u);
}

TEST_F(OnlineServicesTest, AvailableServicesSignInAndRecordOneAppOpenPerLaunch) {
    // Both launches use the same data folder, so the event file has to grow by one line each time.
    for (int launch = 1; launch <= 2; ++launch) {
        LaunchOnline(true);
        ASSERT_TRUE(RunUntilState(GameState::TitleRoot));
        Frames(3);
        EXPECT_EQ(Logged("Signed in to the leaderboard service"), 1);
        EXPECT_EQ(LoggedStartingWith("Fetching the values of board mojitoss.highScore_"), 14);
        EXPECT_EQ(Logged("Fetching the values of board mojitoss.highScore_1_1_2"), 1);
        EXPECT_EQ(LoggedStartingWith("error:"), 0);
        // Waits up to 30 seconds for queued events to reach the file, which is read after the
        // loop.
        ASSERT_TRUE(online->analytics->Flush(std::chrono::seconds(30)));
    }
    std::ifstream in(dir / "data" / mj::ANALYTICS_FILE_NAME);
    int appOpens = 0, lines = 0;
    for (std::string l; std::getline(in, l); ++lines)
        appOpens += l.rfind("{\"event\":\"app_open\",", 0) == 0;
    // Counting the lines as well as the matches shows that nothing but app_open was recorded.
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(appOpens, 2);
}

TEST_F(OnlineServicesTest, UnavailableServicesLogTheirFailureAndTheGamePlays) {
    LaunchOnline(false);
    ASSERT_TRUE(RunUntilState(GameState::TitleRoot));
    EXPECT_EQ(Logged("Failed to authenticate"), 1);
    EXPECT_EQ(Logged("The leaderboard service failed"), 1);
    EXPECT_EQ(LoggedStartingWith("error:"), 1);
    EXPECT_EQ(
        Logged("error: could not resolve all dependencies of the analytics service: disabled"), 1);
    StartGame(0, 0, 0);
    EXPECT_TRUE(RunUntilState(GameState::Play));
    // The count is still 1, so starting a game added no further error.
    EXPECT_EQ(LoggedStartingWith("error:"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / mj::ANALYTICS_FILE_NAME));
}

}  // namespace
