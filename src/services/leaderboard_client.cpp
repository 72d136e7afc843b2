/*
 * Keeps two arrays in step, board identifiers and scores, where slot k of one belongs to slot k of
 * the other. OnCreate sizes both from the template's fields, and the first frame then asks the
 * service to sign in. Answers come through OnFrame: a successful sign-in requests the scores of
 * each named slot, and each reply is searched for the local player's entry, whose value goes into
 * the matching slots. ResistScore sends a slot's value the other way.
 */
#include "services/leaderboard_client.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "app/platformer.h"
#include "platform/core/log.h"
#include "platform/system/leaderboard_service.h"

namespace {

using IdField = std::string GameCenterManager_zel::*;

// The identifier fields by number, so slot k reads field k.
constexpr std::array<IdField, GameCenterManager_zel::MAX_BOARDS> ID_FIELDS = {
    &GameCenterManager_zel::leaderBoardID_00, &GameCenterManager_zel::leaderBoardID_01,
    &GameCenterManager_zel::leaderBoardID_02, &GameCenterManager_zel::leaderBoardID_03,
    &GameCenterManager_zel::leaderBoardID_04, &GameCenterManager_zel::leaderBoardID_05,
    &GameCenterManager_zel::leaderBoardID_06, &GameCenterManager_zel::leaderBoardID_07,
    &GameCenterManager_zel::leaderBoardID_08, &GameCenterManager_zel::leaderBoardID_09,
    &GameCenterManager_zel::leaderBoardID_10, &GameCenterManager_zel::leaderBoardID_11,
    &GameCenterManager_zel::leaderBoardID_12, &GameCenterManager_zel::leaderBoardID_13,
    &GameCenterManager_zel::leaderBoardID_14, &GameCenterManager_zel::leaderBoardID_15,
    &GameCenterManager_zel::leaderBoardID_16, &GameCenterManager_zel::leaderBoardID_17,
    &GameCenterManager_zel::leaderBoardID_18, &GameCenterManager_zel::leaderBoardID_19,
};

}  // namespace

// Hands out a reference so the caller can write the field. OnCreate copies the fields into the
// slots, so an identifier written after that no longer reaches them.
std::string& GameCenterManager_zel::LeaderBoardIDField(int theNumber) {
    assert(theNumber >= 0 && theNumber < MAX_BOARDS && "there are 20 identifier fields, 0 to 19");
    return this->*ID_FIELDS[theNumber];
}

void GameCenterManager_zel::OnCreate() {
    // A negative count is treated as 0. The count may also exceed the 20 fields: with
    // leaderBoardNum 25 there are 25 slots, the loop fills from fields 0 to 19, and slots 20 to 24
    // stay without an identifier.
    const int slots = std::max(leaderBoardNum, 0);
    array_leaderBoardID.assign(slots, std::nullopt);
    for (int k = 0; k < std::min(slots, MAX_BOARDS); ++k) {
        const std::string& id = this->*ID_FIELDS[k];
        if (!id.empty()) array_leaderBoardID[k] = id;
    }
    array_score.assign(slots, 0);
}

void GameCenterManager_zel::OnFirstFrame() {
    gPlatformer = GetObject().Get<CS_Platformer>();
    canAccessHighScore = false;
    leaderBoardIndex = 0;
    // Kept for the component's life; null means no service, and the later methods test for it.
    service = GetEngine().GetService<mj::LeaderboardService>();
    if (!service) {
        mj::Log("GameCenterManager_zel: no leaderboard service");
        return;
    }
    // The answer may come after this component is gone; the Ref reads none then.
    mj::Ref<GameCenterManager_zel> self(this);
    service->Authenticate([self](bool success) {
        if (auto* me = self.Get()) me->Authenticated(success);
    });
}

void GameCenterManager_zel::OnFrame() {
    if (service) service->DeliverAnswers();
}

void GameCenterManager_zel::Authenticated(bool theSuccess) {
    if (!theSuccess) {
        mj::Log("Failed to authenticate");
        mj::Log("The leaderboard service failed");
        canAccessHighScore = false;
        return;
    }
    mj::Log("Signed in to the leaderboard service");
    canAccessHighScore = true;
    // Each request carries a Ref instead of `this`, because its answer may arrive after the
    // component is gone.
    mj::Ref<GameCenterManager_zel> self(this);
    for (const auto& id : array_leaderBoardID) {
        if (!id) continue;
        mj::Log("Fetching the values of board " + *id);
        service->LoadScores(*id, [self](const std::vector<mj::LeaderboardScore>& scores) {
            if (auto* me = self.Get()) me->ScoresLoaded(scores);
        });
    }
}

void GameCenterManager_zel::ScoresLoaded(const std::vector<mj::LeaderboardScore>& theScores) {
    if (theScores.empty()) return;
    // Reached only from an answer of the service, so the pointer is set here without a test.
    const std::string localId = service->LocalUserId();
    mj::Log("Local user id: " + localId);
    for (const auto& score : theScores) {
        mj::Log("検索したユーザIDは " + score.userId);
        if (score.userId != localId) continue;
        mj::Log("自分が見つかっただす");
        // The search does not stop at the first match, so two slots with the same identifier both
        // take the value. A slot without an identifier compares unequal to every board and is
        // passed over.
        for (size_t j = 0; j < array_leaderBoardID.size(); ++j) {
            if (array_leaderBoardID[j] != score.boardId) continue;
            array_score[j] = static_cast<int>(score.value);
            mj::Log("Board " + score.boardId + " set to " + std::to_string(array_score[j]));
        }
    }
}

void GameCenterManager_zel::ResistScore(int theScoreNum) {
    assert(theScoreNum >= 0 && theScoreNum < int(array_score.size()) &&
           "ResistScore wants a board slot below leaderBoardNum");
    // The assert disappears in release builds; this test then keeps a bad slot from indexing past
    // the arrays.
    if (theScoreNum < 0 || theScoreNum >= int(array_score.size())) return;
    leaderBoardIndex = theScoreNum;
    if (!service) {
        mj::Log("GameCenterManager_zel: no leaderboard service");
        return;
    }
    // The callback owns a copy of the name and touches no member, so it needs no Ref and can still
    // name the board after this method has returned.
    const std::string board = array_leaderBoardID[theScoreNum].value_or("");
    service->ReportScore(int64_t(array_score[theScoreNum]), board, [board](bool success) {
        mj::Log(success ? "Reported the score to board " + board
                        : "Could not report the score to board " + board);
    });
}

void GameCenterManager_zel::DisplayHighScore(int theLeaderBoardNum) {
    if (service)
        service->ShowBoards();
    else
        mj::Log("GameCenterManager_zel: no leaderboard service");
}
