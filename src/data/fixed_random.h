#pragma once
// A fixed random sequence: 100 values k/1000 (k whole, 0..999), stored as
// exactly 300 decimal digits, three per value ("007", "042", "815").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int FIXED_RANDOM_LENGTH = 100;
inline constexpr int FIXED_RANDOM_COUNT = 7;

// k for a uniform draw r in [0, 1]; a draw of exactly 1 gives 999, never 1000.
int FixedRandomStep(float r);

std::string EncodeFixedRandom(const std::vector<int>& ks);
// The values of a stored text, or none when it is not exactly 300 digits.
std::optional<std::vector<float>> DecodeFixedRandom(std::string_view text);
