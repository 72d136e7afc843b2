/*
 * Turns uniform draws into whole thousandths and converts them to and from fixed-width digits, so
 * a sequence survives storage exactly.
 */
#include "data/fixed_random.h"

#include <cmath>

int FixedRandomStep(float r) {
    // The test fails for 1 and for NaN, so both end as 999; 0.8154 becomes 815.
    double x = r < 1.0f ? double(r) * 1000.0 : 999.9;
    int k = int(std::floor(x));
    if (k < 0) k = 0;
    if (k > 999) k = 999;
    return k;
}

std::string EncodeFixedRandom(const std::vector<int>& ks) {
    std::string text;
    text.reserve(ks.size() * 3);
    for (int k : ks) {
        if (k < 10)
            text += "00";
        else if (k < 100)
            text += "0";
        text += std::to_string(k);
    }
    return text;
}

std::optional<std::vector<float>> DecodeFixedRandom(std::string_view text) {
    if (text.size() != size_t(FIXED_RANDOM_LENGTH) * 3) return std::nullopt;
    std::vector<float> values(FIXED_RANDOM_LENGTH);
    for (int i = 0; i < FIXED_RANDOM_LENGTH; ++i) {
        int k = 0;
        for (int j = 0; j < 3; ++j) {
            char c = text[size_t(i) * 3 + j];
            // One character that is not a digit rejects the whole text, so no half-read sequence
            // gets out.
            if (c < '0' || c > '9') return std::nullopt;
            k = k * 10 + (c - '0');
        }
        values[i] = float(k) / 1000.0f;
    }
    return values;
}
