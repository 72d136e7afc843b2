// The shaping steps every clip goes through before it is encoded.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio.h"

using sndgen::Audio;

namespace {

Audio Mono(std::vector<float> samples) {
    Audio a;
    a.rate = 1000;
    a.channels = 1;
    a.samples = std::move(samples);
    return a;
}

}  // namespace

TEST(Shaping, FoldTailWrapsTheRingOutOntoTheStartEvenWhenLongerThanTheLoop) {
    Audio a = Mono({1, 2, 3, 10, 20, 30, 100});
    sndgen::FoldTail(a, 3);
    EXPECT_EQ(a.samples, (std::vector<float>{111, 22, 33}));
}

TEST(Shaping, FoldTailMakesACutSineContinueAcrossTheWrap) {
    // A 5 Hz sine rendered 1.3 s but looped at 1 s: without folding the wrap would jump from
    // the cut to the start; folding the excess back keeps the wave's sum continuous.
    Audio a;
    a.rate = 1000;
    a.channels = 2;
    for (int i = 0; i < 1300; ++i) {
        float v = float(std::sin(2 * std::numbers::pi * 5.25 * i / 1000.0));
        a.samples.push_back(v);
        a.samples.push_back(-v);
    }
    float jumpBefore = std::fabs(a.samples[2 * 999] - a.samples[0]);
    sndgen::FoldTail(a, 1000);
    ASSERT_EQ(a.Frames(), 1000u);
    float jumpAfter = std::fabs(a.samples[2 * 999] - a.samples[0]);
    EXPECT_GT(jumpBefore, 0.9f);
    EXPECT_LT(jumpAfter, 0.1f);
}

TEST(Shaping, TrimKeepsAMarginAroundTheSoundAndEmptiesSilence) {
    std::vector<float> s(100, 0.0f);
    s[40] = 0.5f;
    s[60] = -0.5f;
    Audio a = Mono(s);
    sndgen::TrimSilence(a, 0.1f, 0.005);  // 5 frames at 1 kHz
    ASSERT_EQ(a.Frames(), 31u);           // frames 35 … 65
    EXPECT_EQ(a.samples[5], 0.5f);

    Audio quiet = Mono(std::vector<float>(50, 0.01f));
    sndgen::TrimSilence(quiet, 0.1f, 0.005);
    EXPECT_TRUE(quiet.samples.empty());
}

TEST(Shaping, NormaliseAndFadeLeaveSilenceAlone) {
    Audio a = Mono({0.1f, -0.25f, 0.2f, 0.1f});
    sndgen::Normalise(a, 0.9f);
    EXPECT_FLOAT_EQ(sndgen::Peak(a), 0.9f);
    sndgen::Fade(a, 0.002, 0.002);
    EXPECT_EQ(a.samples.front(), 0.0f);
    EXPECT_FLOAT_EQ(a.samples[1], -0.45f);

    Audio silent = Mono({0, 0, 0});
    sndgen::Normalise(silent, 0.9f);
    EXPECT_EQ(silent.samples, (std::vector<float>{0, 0, 0}));
}
