// The melody of letters to come, the fixed or seeded random numbers it is
// drawn from, and the move time each letter gets.
#include <algorithm>
#include <cassert>

#include "app/value_holder.h"
#include "platform/system/random_source.h"
#include "play/game_manager.h"

// Entries are letter kinds 0 to 2. MakeMelody picks a row by scaling a random number with the row
// count, so adding, removing or reordering rows changes the letters that the fixed sequences
// produce.
void CS_GameManager::BuildMelodyData() {
    pMelodyData = {
        {0, 1},
        {1, 2},
        {2, 0},
        {0, 0, 1, 1},
        {1, 1, 2, 2},
        {2, 2, 0, 0},
        {0, 0, 0, 1, 1, 1},
        {1, 1, 1, 2, 2, 2},
        {2, 2, 2, 0, 0, 0},
        {0, 0, 1, 2, 2, 1},
        {1, 1, 2, 0, 0, 2},
        {2, 2, 0, 1, 1, 0},
        {0, 0, 1, 2},
        {0, 0, 2, 1},
        {1, 1, 2, 0},
        {1, 1, 0, 2},
        {2, 2, 0, 1},
        {2, 2, 1, 0},
        {0, 0, 0, 1, 2},
        {0, 0, 0, 2, 1},
        {1, 1, 1, 2, 0},
        {1, 1, 1, 0, 2},
        {2, 2, 2, 0, 1},
        {2, 2, 2, 1, 0},
        {0, 1, 1, 2, 2, 2},
        {0, 2, 2, 1, 1, 1},
        {1, 2, 2, 0, 0, 0},
        {1, 0, 0, 2, 2, 2},
        {2, 0, 0, 1, 1, 1},
        {2, 1, 1, 0, 0, 0},
    };
}

// Appends one pattern, repeated from a random starting point. The three draws are made in the
// order pattern, start, length; another order would give different letters for the same fixed
// sequence.
void CS_GameManager::MakeMelody() {
    // Only an empty queue gets the opening letters. A refill from MakeCharacter during play
    // normally finds letters left and just appends.
    if (pMelody.empty()) {
        if (pGameType == 0)
            pMelody = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 1, 2};
        else
            pMelody = {0, 1, 2};
    }
    if (pMelodyData.empty()) return;
    const int n = int(pMelodyData.size());
    int i = int(GetRandom() * float(n));
    // A random value of exactly 1 would give an index one past the end: 1.0 * 30 is 30, which
    // becomes 29.
    if (i >= n) i = n - 1;
    const std::vector<int>& pattern = pMelodyData[i];
    const int L = int(pattern.size());
    assert(L > 0 && "every melody pattern has at least one letter");
    int s = int(GetRandom() * float(L));
    if (s >= L) s = L - 1;
    int k = int(GetRandom() * 20.0f) + 10;
    // Pattern {0, 0, 1, 2} with s = 3 and k = 10 gives 2, 0, 0, 1, 2, 0, 0, 1, 2, 0.
    for (int j = 0; j < k; ++j) pMelody.push_back(pattern[(s + j) % L]);
}

// Game type 1 draws from the platform. Other types replay a stored sequence, and since a new game
// resets pRandomIndex, the same mode and difficulty brings the same letters again.
float CS_GameManager::GetRandom() {
    if (pGameType == 1) {
        auto* random = GetEngine().GetService<mj::RandomSource>();
        return random ? random->Value() : 0.0f;
    }
    float value = 0;
    CS_ValueHolder* vh = gValueHolder.Get();
    int seq = -1;
    // Endless difficulties use sequences 0 to 3 and timed ones 4 to 6, so timed difficulty 1 reads
    // sequence 5. Any other pair leaves seq at -1 and the value at 0.
    if (pGameMode == 0 && pGameDifficulty >= 0 && pGameDifficulty <= 3) seq = pGameDifficulty;
    if (pGameMode == 1 && pGameDifficulty >= 0 && pGameDifficulty <= 2) seq = 4 + pGameDifficulty;
    assert(seq < FIXED_RANDOM_COUNT &&
           "a fixed sequence exists for each endless and timed difficulty");
    if (vh && seq >= 0 && pRandomIndex < int(vh->fixedRandom[seq].size()))
        value = vh->fixedRandom[seq][pRandomIndex];
    pRandomIndex += 1;
    int length = vh ? int(vh->fixedRandom[0].size()) : FIXED_RANDOM_LENGTH;
    if (pRandomIndex >= length) pRandomIndex = 0;
    return value;
}

std::optional<float> CS_GameManager::FirstMoveTime() const {
    if (pGameMode == 1) return MOVE_TIMED;
    static constexpr float MOVES_A[] = {MOVE_EASY, MOVE_NORMAL, MOVE_HARD, MOVE_HELL};
    static constexpr float MOVES_B[] = {MOVE_EASY_B, MOVE_NORMAL_B, MOVE_HARD_B, MOVE_HELL_B};
    if (pGameDifficulty < 0 || pGameDifficulty > 3) return std::nullopt;
    return (pGameType == 0 ? MOVES_A : MOVES_B)[pGameDifficulty];
}

float CS_GameManager::MoveLimit() const {
    return pGameType == 0 ? MOVE_LIMIT : MOVE_LIMIT_B;
}

void CS_GameManager::SetMoveTimer() {
    // The move time runs linearly between the first move time (f = 1) and the
    // limit (f = 0 from 90 s of game time on). An endless difficulty with no
    // first move time runs from 0, below the limit.
    const float limit = MoveLimit();
    // In an endless game of type 0 with a first move time of 2.0 and a limit of 0.4, the range is
    // 1.6; at 45 s f is 0.5 and the move time is 1.2.
    const float range = FirstMoveTime().value_or(0.0f) - limit;
    const float f = std::max(90.0f - pGameTimer, 0.0f) / 90.0f;
    pMoveTimer = pMoveTimer_default = limit + range * f;
}
