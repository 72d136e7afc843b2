/*
 * Finds a combination's place in the shared table and builds the text keys for its two values from
 * its three numbers.
 */
#include "data/score_keys.h"

std::optional<int> ScoreCombinationIndex(int type, int mode, int difficulty) {
    for (size_t i = 0; i < SCORE_COMBINATIONS.size(); ++i) {
        const auto& c = SCORE_COMBINATIONS[i];
        if (c.type == type && c.mode == mode && c.difficulty == difficulty) return int(i);
    }
    return std::nullopt;
}

static std::string ComboSuffix(const ScoreCombination& c) {
    // Combination {1, 0, 3} gives "_1_0_3", so its high score key is "highScore_1_0_3".
    return "_" + std::to_string(c.type) + "_" + std::to_string(c.mode) + "_" +
           std::to_string(c.difficulty);
}

std::string HighScoreKey(const ScoreCombination& c) {
    return "highScore" + ComboSuffix(c);
}
std::string PlayCountKey(const ScoreCombination& c) {
    return "playCount" + ComboSuffix(c);
}
