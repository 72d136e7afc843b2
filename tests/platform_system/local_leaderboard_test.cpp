/*
 * Drives LocalLeaderboard, on a board file in a temporary folder, and UnavailableLeaderboard
 * through the calls of LeaderboardService. A request only queues its answer, and the callback runs
 * in a later DeliverAnswers, so the helpers ask, deliver and then read what the callback stored. A
 * report made before sign-in fails. The tests cover the best score kept per board, the order of
 * answers, a damaged file and a folder that cannot be used.
 */
#include "platform/system/local_leaderboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "log_capture.h"
#include "platform/system/unavailable_leaderboard.h"
#include "temp_dir.h"

namespace mj {
namespace {

namespace fs = std::filesystem;

class LocalLeaderboardTest : public ::testing::Test {
  protected:
    // TempDir only picks the path and clears it, so the folder has to be made before a board file
    // can be opened in it.
    void SetUp() override { fs::create_directories(dir); }

    // The optional tells no answer from a failed one: as a condition it asks whether a value is
    // present, not whether that value is true.
    static bool SignIn(LeaderboardService& board) {
        std::optional<bool> answer;
        board.Authenticate([&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << "answered inside the call";
        board.DeliverAnswers();
        EXPECT_TRUE(answer) << "no answer";
        return answer.value_or(false);
    }
    static std::vector<LeaderboardScore> Load(LeaderboardService& board, const std::string& id) {
        std::vector<LeaderboardScore> got;
        // An empty score list is a valid answer, so a flag of its own records that the callback
        // ran.
        bool answered = false;
        board.LoadScores(id, [&](const std::vector<LeaderboardScore>& s) {
            got = s;
            answered = true;
        });
        board.DeliverAnswers();
        EXPECT_TRUE(answered);
        return got;
    }
    static bool Report(LeaderboardService& board, int64_t value, const std::string& id) {
        std::optional<bool> answer;
        board.ReportScore(value, id, [&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << "answered inside the call";
        board.DeliverAnswers();
        // A missing answer also comes back as false.
        return answer.value_or(false);
    }

    TempDir temp{"mojitoss_boards"};
    fs::path dir = temp.path;
    fs::path file = dir / BOARDS_FILE_NAME;
};

TEST_F(LocalLeaderboardTest, KeepsThePlayersBestPerBoardAcrossRuns) {
    LogCapture log;
    {
        LocalLeaderboard board(file);
        EXPECT_EQ(board.LocalUserId(), "");  // nobody before sign-in
        EXPECT_FALSE(Report(board, 10, "b")) << "reports before sign-in must fail";
        ASSERT_TRUE(SignIn(board));
        EXPECT_EQ(board.LocalUserId(), LOCAL_USER_ID);
        // A report that does not beat the best still succeeds; it just leaves the stored value
        // alone. After 50, 30, 70, 70, 20 the board holds 70.
        for (int64_t v : {50, 30, 70, 70, 20}) EXPECT_TRUE(Report(board, v, "b")) << v;
        // The value needs more than 32 bits; cut to 32 it would read back as 0.
        EXPECT_TRUE(Report(board, int64_t(1) << 40, "wide"));
        EXPECT_FALSE(Report(board, 5, "")) << "a report needs a board";
    }
    // The first object is gone by now, so the scores loaded here must come from the file.
    LocalLeaderboard again(file);
    ASSERT_TRUE(SignIn(again));
    auto scores = Load(again, "b");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].userId, LOCAL_USER_ID);
    EXPECT_EQ(scores[0].boardId, "b");
    EXPECT_EQ(scores[0].value, 70);
    EXPECT_EQ(Load(again, "wide").at(0).value, int64_t(1) << 40);
    EXPECT_TRUE(Load(again, "never-played").empty());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(LocalLeaderboardTest, AnswersWaitForTheNextDeliveryInOrder) {
    LocalLeaderboard board(file);
    std::vector<std::string> order;
    // Two answers are pending at first. Delivering them runs the sign-in callback, which queues a
    // load, then the report callback; the load waits for the second delivery. The report is
    // answered even though it was asked before sign-in had been delivered.
    board.Authenticate([&](bool) {
        order.push_back("signed in");
        // Asked from inside an answer: waits for the next delivery.
        board.LoadScores("b", [&](const std::vector<LeaderboardScore>&) { order.push_back("b"); });
    });
    board.ReportScore(1, "a", [&](bool) { order.push_back("reported"); });
    EXPECT_EQ(board.PendingAnswers(), 2u);
    board.DeliverAnswers();
    EXPECT_EQ(order, (std::vector<std::string>{"signed in", "reported"}));
    board.DeliverAnswers();
    EXPECT_EQ(order, (std::vector<std::string>{"signed in", "reported", "b"}));
}

TEST_F(LocalLeaderboardTest, ADamagedFileIsMovedAsideAndBoardsStartEmpty) {
    const std::string junk = "these are not scores\n";
    std::ofstream(file, std::ios::binary) << junk;
    LogCapture log;
    LocalLeaderboard board(file);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("is not a usable board file (it is not a database file); moved it"),
              std::string::npos)
        << log.lines[0];
    // The moved file keeps its bytes under the old name with .damaged-1 added, while a new file
    // takes the old name and accepts a report below.
    std::ifstream kept(dir / (std::string(BOARDS_FILE_NAME) + ".damaged-1"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), junk);
    ASSERT_TRUE(SignIn(board));
    EXPECT_TRUE(Load(board, "b").empty());
    EXPECT_TRUE(Report(board, 3, "b"));
}

TEST_F(LocalLeaderboardTest, AnUnusableFolderFailsSignIn) {
    // A plain file stands where the path needs a folder, so no board file can be opened or made
    // beneath it.
    std::ofstream(dir / "plain-file") << "x";
    LogCapture log;
    LocalLeaderboard board(dir / "plain-file" / BOARDS_FILE_NAME);
    EXPECT_FALSE(board.IsOpen());
    ASSERT_FALSE(log.lines.empty());
    // Other lines may come before this one, so only the last is compared.
    EXPECT_NE(log.lines.back().find("cannot open or make"), std::string::npos);
    EXPECT_FALSE(SignIn(board));
    EXPECT_TRUE(Load(board, "b").empty());
    EXPECT_FALSE(Report(board, 1, "b"));
}

TEST(UnavailableLeaderboardTest, SignInFailsAndEveryAnswerIsEmptyOrFailed) {
    UnavailableLeaderboard board;
    std::optional<bool> signedIn, reported;
    std::optional<size_t> loaded;
    board.Authenticate([&](bool ok) { signedIn = ok; });
    board.LoadScores("b", [&](const std::vector<LeaderboardScore>& s) { loaded = s.size(); });
    board.ReportScore(9, "b", [&](bool ok) { reported = ok; });
    EXPECT_FALSE(signedIn || loaded || reported) << "answered inside the call";
    board.DeliverAnswers();
    // An empty optional is not equal to false, so this also fails when no answer came.
    EXPECT_EQ(signedIn, false);
    EXPECT_EQ(loaded, 0u);
    EXPECT_EQ(reported, false);
    EXPECT_EQ(board.LocalUserId(), "");
}

}  // namespace
}  // namespace mj
