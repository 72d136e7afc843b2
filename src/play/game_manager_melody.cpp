// The melody of letters to come, the fixed or seeded random numbers it is
// drawn from, and the move time each letter gets.
#include <algorithm>

#include "app/value_holder.h"
#include "platform/system/random_source.h"
#include "play/game_manager.h"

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

void CS_GameManager::MakeMelody() {
    if (pMelody.empty()) {
        if (pGameType == 0)
            pMelody = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 1, 2};
        else
            pMelody = {0, 1, 2};
    }
    if (pMelodyData.empty()) return;
    const int n = int(pMelodyData.size());
    int i = int(GetRandom() * float(n));
    if (i >= n) i = n - 1;
    const std::vector<int>& pattern = pMelodyData[i];
    const int L = int(pattern.size());
    int s = int(GetRandom() * float(L));
    if (s >= L) s = L - 1;
    int k = int(GetRandom() * 20.0f) + 10;
    for (int j = 0; j < k; ++j) pMelody.push_back(pattern[(s + j) % L]);
}

float CS_GameManager::GetRandom() {
    if (pGameType == 1) {
        auto* random = GetEngine().GetService<mj::RandomSource>();
        return random ? random->Value() : 0.0f;
    }
    float value = 0;
    CS_ValueHolder* vh = gValueHolder.Get();
    int seq = -1;
    if (pGameMode == 0 && pGameDifficulty >= 0 && pGameDifficulty <= 3) seq = pGameDifficulty;
    if (pGameMode == 1 && pGameDifficulty >= 0 && pGameDifficulty <= 2) seq = 4 + pGameDifficulty;
    if (vh && seq >= 0 && pRandomIndex < int(vh->fixedRandom[seq].size()))
        value = vh->fixedRandom[seq][pRandomIndex];
    pRandomIndex += 1;
    int length = vh ? int(vh->fixedRandom[0].size()) : FIXED_RANDOM_LENGTH;
    if (pRandomIndex >= length) pRandomIndex = 0;
    return value;
}

void CS_GameManager::SetMoveTimer() {
    struct Range {
        float limit, range;
    };
    static constexpr Range TYPE0_ENDLESS[] = {
        {0.4f, 2.6f}, {0.4f, 1.6f}, {0.4f, 0.6f}, {0.4f, 0.2f}};
    static constexpr Range TYPE1_ENDLESS[] = {
        {0.5f, 2.5f}, {0.5f, 1.5f}, {0.5f, 1.0f}, {0.5f, 0.4f}};
    Range r;
    const bool typeA = pGameType == 0;
    if (pGameMode == 1) {
        r = typeA ? Range{MOVE_LIMIT, 1.6f} : Range{MOVE_LIMIT_B, 1.5f};
    } else if (pGameDifficulty >= 0 && pGameDifficulty <= 3) {
        r = (typeA ? TYPE0_ENDLESS : TYPE1_ENDLESS)[pGameDifficulty];
    } else {
        r = typeA ? Range{MOVE_LIMIT, -0.4f} : Range{MOVE_LIMIT_B, -0.5f};
    }
    float f = std::max(90.0f - pGameTimer, 0.0f) / 90.0f;
    pMoveTimer = pMoveTimer_default = r.limit + r.range * f;
}
