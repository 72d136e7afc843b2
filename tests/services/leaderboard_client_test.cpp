/*
 * Runs the leaderboard client inside a real engine and checks which boards it loads, what lands in
 * its score slots and what it logs. MakeClient builds the client from a template, Frames lets
 * queued answers arrive, and the captured log and the service's records are then compared. The
 * service must be registered with the engine before the first frame, because sign-in and loading
 * start from there. Most cases use the scripted service; the last one runs two launches against a
 * database file.
 */
#include "services/leaderboard_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/system/local_leaderboard.h"
#include "platform_system/log_capture.h"
#include "scripted_leaderboard.h"

namespace {

using Ids = std::vector<std::pair<int, std::string>>;  // identifier field number, identifier

// Builds a client from a template with the given settings, as the platformer's template does.
GameCenterManager_zel& MakeClient(mj::Engine& engine, int boards, const Ids& ids) {
    // The captures are copies, so the factory doesn't depend on the caller's list staying alive.
    engine.Templates().Register("Pf/Client", [boards, ids](mj::Engine& e) -> mj::Object& {
        mj::Object& o = e.CreateObject("client");
        auto& c = o.AddComponent<GameCenterManager_zel>();
        c.leaderBoardNum = boards;
        // A field number may lie at or beyond the board count; the field is still written, and the
        // tests check that such a board is ignored.
        for (const auto& [k, id] : ids) c.LeaderBoardIDField(k) = id;
        return o;
    });
    return *engine.Instantiate(engine.Templates().Find("Pf/Client"))->Get<GameCenterManager_zel>();
}

// Answers are delivered while frames run, so a test sees no result of a request until it has
// called this.
void Frames(mj::Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60.0);
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
    return int(std::count(lines.begin(), lines.end(), line));
}

// The members are destroyed in reverse order: the engine goes first, while the service it points
// to and the log still exist.
class LeaderboardClientTest : public ::testing::Test {
  protected:
    void SetUp() override { engine.SetService<mj::LeaderboardService>(&service); }

    mj::LogCapture log;
    ScriptedLeaderboard service;
    mj::Engine engine;
};

TEST_F(LeaderboardClientTest, NoBoardsStillSignsInAndLoadsNothing) {
    // An identifier is set although the count is 0, which shows that the count decides what gets
    // loaded.
    auto& client = MakeClient(engine, 0, {{0, "unused"}});
    Frames(engine, 3);
    EXPECT_EQ(service.authentications, 1);
    EXPECT_TRUE(service.loadsAsked.empty());
    EXPECT_TRUE(client.canAccessHighScore);
    EXPECT_TRUE(client.array_leaderBoardID.empty());
    EXPECT_TRUE(client.array_score.empty());
}

TEST_F(LeaderboardClientTest, LoadsOnlyThePlayersOwnValueIntoEverySlotOfItsBoard) {
    // Slot 1 has no identifier; field 4 lies beyond the boards in use.
    auto& client = MakeClient(engine, 4, {{0, "a"}, {2, "b"}, {3, "a"}, {4, "c"}});
    // The slots are already filled before any frame has run; a slot without an identifier holds
    // nullopt rather than an empty string.
    ASSERT_EQ(client.array_leaderBoardID,
              (std::vector<std::optional<std::string>>{"a", std::nullopt, "b", "a"}));
    EXPECT_EQ(client.array_score, (std::vector<int>{0, 0, 0, 0}));
    // Setting the boards after the client exists is early enough, since the scripted service reads
    // them when it delivers the answer.
    service.boards["a"] = {{"other", "a", 999}, {"me", "a", 42}};
    service.boards["b"] = {};

    // Three frames leave room for the sign-in answer and then for the load answers that follow it.
    Frames(engine, 3);
    EXPECT_TRUE(client.canAccessHighScore);
    // Loads go slot by slot: slot 1 is skipped, and board a is asked for twice because slots 0 and
    // 3 both name it.
    EXPECT_EQ(service.loadsAsked, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(client.array_score, (std::vector<int>{42, 0, 0, 42}));
    EXPECT_EQ(Count(log.lines, "検索したユーザIDは other"), 2);
    EXPECT_EQ(Count(log.lines, "自分が見つかっただす"), 2);
    // The empty board says nothing at all.
    EXPECT_EQ(Count(log.lines, "Local user id: me"), 2);
    // Each of the two loads of board a writes both of its slots, so the line appears 2 x 2 = 4
    // times.
    EXPECT_EQ(Count(log.lines, "Board a set to 42"), 4);
}

TEST_F(LeaderboardClientTest, FailedSignInLogsTwoLinesAndLoadsNothing) {
    service.signInSucceeds = false;
    auto& client = MakeClient(engine, 2, {{0, "a"}, {1, "b"}});
    Frames(engine, 3);
    // The whole log is compared, so one extra line would fail the test as well.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Failed to authenticate",
                                                   "The leaderboard service failed"}));
    EXPECT_TRUE(service.loadsAsked.empty());
    EXPECT_FALSE(client.canAccessHighScore);
    EXPECT_EQ(client.array_score, (std::vector<int>{0, 0}));
}

TEST(LeaderboardClientReportTest, AReportSendsTheSlotsValueAndLogsTheAnswer) {
    mj::LogCapture log;
    struct Case {
        bool succeeds;
        const char* line;
    };
    // Each case gets its own engine and service, while the log is shared by both.
    for (const Case& c : {Case{true, "Reported the score to board b"},
                          Case{false, "Could not report the score to board b"}}) {
        mj::Engine engine;
        ScriptedLeaderboard service;
        service.reportSucceeds = c.succeeds;
        service.boards["b"] = {{"me", "b", 77}};
        engine.SetService<mj::LeaderboardService>(&service);
        auto& client = MakeClient(engine, 2, {{0, "a"}, {1, "b"}});
        Frames(engine, 3);
        // Drops the sign-in and load lines, so that the comparison below sees only the answer to
        // the report.
        log.lines.clear();
        client.ResistScore(1);
        // The slot index is stored during the call itself; only the log line waits for the answer.
        EXPECT_EQ(client.leaderBoardIndex, 1);
        EXPECT_TRUE(log.lines.empty()) << "the answer comes later";
        Frames(engine, 1);
        // The 77 was loaded from board b into slot 1 and is sent back from there.
        EXPECT_EQ(service.reports, (std::vector<std::pair<int64_t, std::string>>{{77, "b"}}));
        EXPECT_EQ(log.lines, (std::vector<std::string>{c.line}));
        client.DisplayHighScore(0);
        EXPECT_EQ(service.shows, 1);
    }
}

TEST(LeaderboardClientLocalTest, AReportedScoreIsLoadedOnTheNextLaunch) {
    mj::LogCapture log;
    // The process id keeps test runs going on at the same time from sharing a database.
    auto file = std::filesystem::temp_directory_path() /
                ("mojitoss_client_boards_" + std::to_string(::getpid()) + ".sqlite3");
    // A file left by an earlier run could hold scores and break the expectation of zeros in the
    // first launch.
    std::filesystem::remove(file);
    const Ids ids = {{0, "x"}, {1, "y"}};
    {
        mj::LocalLeaderboard boards(file);
        mj::Engine engine;
        engine.SetService<mj::LeaderboardService>(&boards);
        auto& client = MakeClient(engine, 2, ids);
        Frames(engine, 3);
        ASSERT_TRUE(client.canAccessHighScore);
        EXPECT_EQ(client.array_score, (std::vector<int>{0, 0}));
        // The report takes its value from the slot, so the new score has to be stored there first.
        client.array_score[1] = 120;
        client.ResistScore(1);
        Frames(engine, 1);
        EXPECT_EQ(Count(log.lines, "Reported the score to board y"), 1);
    }
    // The first engine and its board store went out of scope above, so the 120 can only come from
    // the file.
    mj::LocalLeaderboard boards(file);
    mj::Engine engine;
    engine.SetService<mj::LeaderboardService>(&boards);
    auto& client = MakeClient(engine, 2, ids);
    Frames(engine, 3);
    EXPECT_EQ(client.array_score, (std::vector<int>{0, 120}));
    // The log covers both launches. Boards without scores log no user id, so only board y in the
    // second launch adds a line.
    EXPECT_EQ(Count(log.lines, std::string("Local user id: ") + mj::LOCAL_USER_ID), 1);
    std::filesystem::remove(file);
    // SQLite can leave these side files next to a database in write-ahead mode; removing a missing
    // file is not an error.
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
}

}  // namespace
