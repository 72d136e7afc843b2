/*
 * Checks the generator behind SeededRandom, the conversion UnitFromBits and the range of both
 * random sources. NextBits gives 32 bits; Value passes the upper 24 to UnitFromBits, which spreads
 * them from 0 to 1 with both ends included.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/seeded_random.h"
#include "platform/system/system_random.h"

namespace mj {
namespace {

// Drawing moves the source on, so a second call with the same source continues its sequence.
std::vector<float> Draw(RandomSource& source, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(source.Value());
    return values;
}

TEST(SeededRandomTest, IsTheStandardGenerator) {
    // The published PCG32 outputs for initial state 42, stream 54.
    SeededRandom random(42);
    for (uint32_t expected :
         {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}) {
        EXPECT_EQ(random.NextBits(), expected);
    }
}

TEST(SeededRandomTest, SameSeedSameSequenceOtherSeedOtherSequence) {
    SeededRandom a(20260101), b(20260101), c(20260102);
    std::vector<float> first = Draw(a, 1000);
    EXPECT_EQ(first, Draw(b, 1000));
    EXPECT_NE(first, Draw(c, 1000));
    SeededRandom d(42);
    // The first output for seed 42 is 0xa15c02b7, and the shift leaves 0xa15c02.
    EXPECT_EQ(d.Value(), UnitFromBits(0xa15c02b7u >> 8));
}

TEST(RandomSourceTest, ValuesStayWithinZeroAndOne) {
    SeededRandom seeded(7);
    SystemRandom system;
    for (RandomSource* source :
         {static_cast<RandomSource*>(&seeded), static_cast<RandomSource*>(&system)}) {
        // Each starts at the opposite end, so the first value replaces both. Missing the lowest
        // thousandth in 100000 uniform draws has a chance of about e to the -100, so the unseeded
        // source does not make this test unsteady.
        float low = 1.0f, high = 0.0f;
        for (float v : Draw(*source, 100000)) {
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // A uniform source of this many values reaches near both ends.
        EXPECT_LT(low, 0.001f);
        EXPECT_GT(high, 0.999f);
    }
}

TEST(RandomSourceTest, BothEndsAreReachable) {
    EXPECT_EQ(UnitFromBits(0), 0.0f);
    EXPECT_EQ(UnitFromBits(UNIT_BITS_MAX), 1.0f);
    EXPECT_LT(UnitFromBits(UNIT_BITS_MAX - 1), 1.0f);
    EXPECT_GT(UnitFromBits(1), 0.0f);
    // Only the low 24 bits count.
    EXPECT_EQ(UnitFromBits(0xff000000u), 0.0f);
    EXPECT_EQ(UnitFromBits(0xffffffffu), 1.0f);
    // Evenly spaced: the middle pattern lands just past one half.
    EXPECT_GT(UnitFromBits(1u << 23), 0.5f);
    // The middle is 8388607.5 of 16777215, so 8388607 falls just below one half.
    EXPECT_LT(UnitFromBits((1u << 23) - 1), 0.5f);
}

}  // namespace
}  // namespace mj
