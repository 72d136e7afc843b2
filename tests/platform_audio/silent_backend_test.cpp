/*
 * Drives the silent audio backend with a hand-fed clock and checks what it would have played. The
 * fixture makes one source, "bgm", and attaches a recorder that appends each reported event to a
 * shared list, which Ops() flattens to a string for comparing order. Time moves through
 * Update(seconds), so the tests step to just before and just after a computed end instead of
 * waiting. Log captures are opened right before the calls whose messages matter.
 */
#include "platform/audio/silent_backend.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_support.h"

namespace mj {
namespace {

// Mono at 1000 samples a second, which keeps the buffers small. The path is set because recorded
// events name a clip by it.
std::shared_ptr<AudioClip> ClipOf(double seconds, const char* path) {
    auto clip = std::make_shared<AudioClip>(test::Sine(440, seconds, 1, 1000));
    clip->SetPath(path);
    return clip;
}

class SilentBackendTest : public ::testing::Test {
  protected:
    // The recorder goes in before the source is made, yet tests start with an empty list: creating
    // a source or setting its clip, volume or pitch records no event.
    void SetUp() override {
        audio.SetAudioRecorder([this](const AudioEvent& e) { events.push_back(e); });
        bgm = audio.CreateSource("bgm");
    }

    std::string Ops() const {
        std::string ops;
        for (auto& e : events) ops += (ops.empty() ? "" : " ") + e.op;
        return ops;
    }

    SilentBackend audio;
    std::vector<AudioEvent> events;
    AudioSourceId bgm = NO_AUDIO_SOURCE;
    std::shared_ptr<AudioClip> second = ClipOf(1.0, "snd/BGM/one_second");
    std::shared_ptr<AudioClip> tenth = ClipOf(0.1, "snd/SE/tenth");
};

TEST_F(SilentBackendTest, MainClipPlaysForItsLengthOverPitch) {
    audio.SetClip(bgm, second);
    audio.SetPitch(bgm, 2.0f);
    audio.Play(bgm);
    EXPECT_TRUE(audio.IsPlaying(bgm));
    // 1.0 s at pitch 2 sounds for 0.5 s: still playing at 0.45, over at 0.55.
    audio.Update(0.45);
    EXPECT_TRUE(audio.IsPlaying(bgm));
    audio.Update(0.1);
    EXPECT_FALSE(audio.IsPlaying(bgm));

    audio.SetLoop(bgm, true);
    audio.Play(bgm);
    // 10 s in all, twenty times the 0.5 s that one pass takes at pitch 2.
    for (int i = 0; i < 100; ++i) audio.Update(0.1);
    EXPECT_TRUE(audio.IsPlaying(bgm));
}

TEST_F(SilentBackendTest, PlayResumesWhatPauseHeldAndRestartsOtherwise) {
    audio.SetClip(bgm, second);
    audio.Play(bgm);
    audio.Update(0.7);
    audio.Pause(bgm);
    EXPECT_FALSE(audio.IsPlaying(bgm));
    // Time that passes during the pause must not count, or the clip would be long over.
    audio.Update(5.0);
    audio.Play(bgm);  // resumes at 0.7 s
    audio.Update(0.2);
    EXPECT_TRUE(audio.IsPlaying(bgm));
    // 0.7 + 0.2 + 0.2 = 1.1 s, past the 1.0 s length, so the position from before the pause was
    // kept.
    audio.Update(0.2);
    EXPECT_FALSE(audio.IsPlaying(bgm));

    audio.Play(bgm);
    audio.Update(0.7);
    audio.Play(bgm);  // playing: starts over
    // Without the restart this would be 1.4 s into a 1.0 s clip.
    audio.Update(0.7);
    EXPECT_TRUE(audio.IsPlaying(bgm));
    audio.Stop(bgm);
    EXPECT_FALSE(audio.IsPlaying(bgm));
    audio.Play(bgm);  // stopped: from the beginning
    audio.Update(0.9);
    EXPECT_TRUE(audio.IsPlaying(bgm));
}

TEST_F(SilentBackendTest, SettingTheClipStopsIt) {
    audio.SetClip(bgm, second);
    audio.Play(bgm);
    // Swapping the clip ends playback without recording a "stop", which is why Ops() holds a lone
    // "play" at the end.
    audio.SetClip(bgm, tenth);
    EXPECT_FALSE(audio.IsPlaying(bgm));
    EXPECT_EQ(audio.Clip(bgm), tenth);
    audio.SetClip(bgm, nullptr);
    test::LogCapture log;
    audio.Play(bgm);
    EXPECT_FALSE(audio.IsPlaying(bgm));
    EXPECT_TRUE(log.Has({"'bgm' has no clip to play"}));
    EXPECT_EQ(Ops(), "play");  // only the first play sounded
}

TEST_F(SilentBackendTest, OneShotsOverlapAndKeepThePitchTheyStartedWith) {
    AudioSourceId voice = audio.CreateSource("voice");
    audio.SetVolume(voice, 0.8f);
    audio.SetPitch(voice, 2.0f);
    audio.PlayOneShot(voice, second, 0.5f);  // sounds 0.5 s
    // Must not stretch the one-shot already sounding: at pitch 0.5 it would last 2.0 s and still
    // be counted at the end.
    audio.SetPitch(voice, 0.5f);
    audio.PlayOneShot(voice, tenth);  // sounds 0.2 s
    audio.PlayOneShot(voice, tenth);
    EXPECT_EQ(audio.OneShotCount(voice), 3);
    // IsPlaying answers for the main clip alone; one-shots show up in OneShotCount.
    EXPECT_FALSE(audio.IsPlaying(voice));

    // Past the 0.2 s of both short ones, before the 0.5 s of the first.
    audio.Update(0.25);
    EXPECT_EQ(audio.OneShotCount(voice), 1);
    audio.Update(0.3);
    EXPECT_EQ(audio.OneShotCount(voice), 0);

    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].source, "voice");
    EXPECT_EQ(events[0].op, "oneshot");
    EXPECT_EQ(events[0].clip, "snd/BGM/one_second");
    EXPECT_FLOAT_EQ(events[0].pitch, 2.0f);
    // Source volume times the one-shot's scale: 0.8 * 0.5 = 0.4. The later calls leave the scale
    // out and keep 0.8.
    EXPECT_FLOAT_EQ(events[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(events[1].pitch, 0.5f);
    EXPECT_FLOAT_EQ(events[1].volume, 0.8f);
}

TEST_F(SilentBackendTest, OneShotsSoundBesideTheMainClipUntilStop) {
    audio.SetClip(bgm, second);
    audio.Play(bgm);
    // Three more than the limit; the count must stop at the limit and the main clip must go on.
    for (int i = 0; i < MAX_ONE_SHOTS_PER_SOURCE + 3; ++i) audio.PlayOneShot(bgm, second);
    EXPECT_EQ(audio.OneShotCount(bgm), MAX_ONE_SHOTS_PER_SOURCE);
    EXPECT_TRUE(audio.IsPlaying(bgm));

    audio.Pause(bgm);  // holds the one-shots as well
    audio.Update(2.0);
    EXPECT_EQ(audio.OneShotCount(bgm), MAX_ONE_SHOTS_PER_SOURCE);
    audio.Play(bgm);
    audio.Stop(bgm);
    EXPECT_EQ(audio.OneShotCount(bgm), 0);
    EXPECT_FALSE(audio.IsPlaying(bgm));
}

TEST_F(SilentBackendTest, PausedListenerStopsTheClock) {
    audio.SetClip(bgm, tenth);
    audio.Play(bgm);
    audio.PlayOneShot(bgm, tenth);
    audio.SetListenerVolume(0.0f);
    audio.SetListenerPaused(true);
    audio.Update(1.0);
    EXPECT_TRUE(audio.IsPlaying(bgm));
    EXPECT_EQ(audio.OneShotCount(bgm), 1);
    audio.SetListenerPaused(false);
    audio.SetListenerVolume(0.6f);
    audio.Update(0.2);
    EXPECT_FALSE(audio.IsPlaying(bgm));
    EXPECT_EQ(audio.OneShotCount(bgm), 0);

    // Volume and pause changes each record one "listener" event that carries both values. Index 3
    // is therefore the pause, still showing the volume 0 set just before it.
    EXPECT_EQ(Ops(), "play oneshot listener listener listener listener");
    EXPECT_FLOAT_EQ(events.back().volume, 0.6f);
    EXPECT_FALSE(events.back().paused);
    EXPECT_TRUE(events[3].paused);
    EXPECT_FLOAT_EQ(events[3].volume, 0.0f);
}

TEST_F(SilentBackendTest, RecordsStopAndPauseWithTheSourceState) {
    audio.SetClip(bgm, second);
    audio.SetVolume(bgm, 0.25f);
    audio.SetPitch(bgm, 1.5f);
    audio.Play(bgm);
    audio.Pause(bgm);
    audio.Stop(bgm);
    ASSERT_EQ(Ops(), "play pause stop");
    for (auto& e : events) {
        EXPECT_EQ(e.source, "bgm");
        EXPECT_EQ(e.clip, "snd/BGM/one_second");
        EXPECT_FLOAT_EQ(e.pitch, 1.5f);
        EXPECT_FLOAT_EQ(e.volume, 0.25f);
    }
}

TEST_F(SilentBackendTest, RefusesBadValuesAndKeepsThePreviousOne) {
    // Volume is clamped to 0..1, infinity included, and refuses NaN alone. Pitch has no such clamp
    // here: 1.5 is kept, while zero, negative and non-finite values are refused.
    struct Case {
        float value;
        float volumeAfter;  // NaN: refused, stays 0.5
        float pitchAfter;   // NaN: refused, stays 1.25
    } cases[] = {
        {0.75f, 0.75f, 0.75f}, {1.5f, 1.0f, 1.5f}, {-1.0f, 0.0f, NAN},
        {0.0f, 0.0f, NAN},     {NAN, NAN, NAN},    {INFINITY, 1.0f, NAN},
    };
    for (auto& c : cases) {
        // Reset for each row, since an accepted value from the row before would otherwise pass for
        // the "previous" one.
        audio.SetVolume(bgm, 0.5f);
        audio.SetPitch(bgm, 1.25f);
        test::LogCapture log;
        audio.SetVolume(bgm, c.value);
        audio.SetPitch(bgm, c.value);
        EXPECT_FLOAT_EQ(audio.Volume(bgm), std::isnan(c.volumeAfter) ? 0.5f : c.volumeAfter)
            << c.value;
        EXPECT_FLOAT_EQ(audio.Pitch(bgm), std::isnan(c.pitchAfter) ? 1.25f : c.pitchAfter)
            << c.value;
        // The message must appear exactly when the value is refused; clamping does not log a
        // refusal.
        EXPECT_EQ(log.Has({"'bgm' refuses volume"}), std::isnan(c.volumeAfter)) << c.value;
        EXPECT_EQ(log.Has({"'bgm' refuses pitch"}), std::isnan(c.pitchAfter)) << c.value;
    }
    test::LogCapture log;
    audio.PlayOneShot(bgm, tenth, -1.0f);
    audio.PlayOneShot(bgm, nullptr);
    EXPECT_EQ(audio.OneShotCount(bgm), 0);
    EXPECT_TRUE(log.Has({"refuses volume scale -1"}));
    EXPECT_TRUE(log.Has({"one-shot on source 'bgm' has no clip"}));
    EXPECT_TRUE(events.empty());
}

TEST_F(SilentBackendTest, DestroyedSourcesReadAsDefaultsAndSayWhy) {
    audio.SetClip(bgm, second);
    audio.SetLoop(bgm, true);
    // Set away from the default of 1, so the read after the destroy shows a default and not a
    // leftover.
    audio.SetDopplerLevel(bgm, 0.0f);
    EXPECT_FLOAT_EQ(audio.DopplerLevel(bgm), 0.0f);
    audio.Play(bgm);
    audio.DestroySource(bgm);
    test::LogCapture log;
    audio.Play(bgm);
    audio.PlayOneShot(bgm, tenth);
    EXPECT_FALSE(audio.IsPlaying(bgm));
    EXPECT_FALSE(audio.Clip(bgm));
    EXPECT_FALSE(audio.Loop(bgm));
    EXPECT_FLOAT_EQ(audio.DopplerLevel(bgm), 1.0f);
    EXPECT_EQ(audio.OneShotCount(bgm), 0);
    EXPECT_TRUE(log.Has({"cannot play source", "destroyed or never made"}));
    EXPECT_TRUE(log.Has({"cannot play a one-shot on source"}));
    // A new source must not take over the old id, or a stale id would control the wrong sound.
    EXPECT_NE(audio.CreateSource("next"), bgm);
}

TEST_F(SilentBackendTest, TimesOggClipsWithoutDecodingThem) {
    test::TempDir dir;
    REQUIRE_OGG(dir.Path() / "half.ogg", test::Sine(440, 0.5));
    auto half = AudioClip::LoadFile(dir.Path() / "half.ogg");
    ASSERT_TRUE(half);
    audio.SetClip(bgm, half);
    audio.Play(bgm);
    audio.PlayOneShot(bgm, half);
    audio.Update(0.45);
    EXPECT_TRUE(audio.IsPlaying(bgm));
    EXPECT_EQ(audio.OneShotCount(bgm), 1);
    audio.Update(0.1);
    EXPECT_FALSE(audio.IsPlaying(bgm));
    EXPECT_EQ(audio.OneShotCount(bgm), 0);
    // Playback ended between 0.45 and 0.55 s, so the 0.5 s length was known while the samples
    // stayed undecoded.
    EXPECT_FALSE(half->IsDecoded());
}

TEST(CreateAudioBackend, HeadlessIsSilentWithoutComplaint) {
    test::LogCapture log;
    auto audio = CreateAudioBackend(true);
    EXPECT_TRUE(dynamic_cast<SilentBackend*>(audio.get()));
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace mj
