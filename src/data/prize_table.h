#pragma once
// The 36 collectable prizes: one constant table, and the ownership string
// "prize_own" ("1_0_1_0..." in table order) that persists which are owned.
#include <array>
#include <string>
#include <string_view>
#include <vector>

struct PrizeRecord {
    int index = 0;
    int prizeType = 0;  // 0 score, 1 play days, 2 all play counts, 3 letters in one game
    int gameType = 0;
    int gameMode = 0;
    int gameDifficulty = 0;
    int value0 = 0;            // threshold of the winning condition
    std::string templatePath;  // under "Pf/"
    std::string texturePath;   // under "Texture/"; "" keeps the template's own
    std::string game;          // category
    int own = 0;
};

inline constexpr int PRIZE_COUNT = 36;
inline constexpr int PRIZE_NONE = 9999;

// The table with every prize unowned.
std::vector<PrizeRecord> BuildPrizeTable();

// Applies a stored ownership string. Pieces that are missing or do not read
// as the integer 1 leave the prize unowned.
void ApplyPrizeOwnership(std::vector<PrizeRecord>& table, std::string_view stored);

std::string PrizeOwnershipString(const std::vector<PrizeRecord>& table);
