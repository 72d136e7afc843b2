#pragma once
// The 14 combinations of game type, mode and difficulty that own a high
// score and a play count, in the order the values are loaded and listed.
// Key names: "highScore_<type>_<mode>_<difficulty>", "playCount_..." .
#include <array>
#include <optional>
#include <string>

struct ScoreCombination {
    int type;
    int mode;
    int difficulty;
};

inline constexpr std::array<ScoreCombination, 14> SCORE_COMBINATIONS{{
    {0, 0, 0},
    {0, 0, 1},
    {0, 0, 2},
    {0, 0, 3},
    {0, 1, 0},
    {0, 1, 1},
    {0, 1, 2},
    {1, 0, 0},
    {1, 0, 1},
    {1, 0, 2},
    {1, 0, 3},
    {1, 1, 0},
    {1, 1, 1},
    {1, 1, 2},
}};

// Position of a combination in SCORE_COMBINATIONS, or none when it does not exist.
std::optional<int> ScoreCombinationIndex(int type, int mode, int difficulty);

std::string HighScoreKey(const ScoreCombination& c);
std::string PlayCountKey(const ScoreCombination& c);
