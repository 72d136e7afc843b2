// Runs OpenAL on its software drivers: "null" (mixes to nowhere, in real
// time) and "wave" (mixes into a file we then measure). OpenAL reads its
// driver choice once per process, so each test names the one it needs and is
// skipped when another was taken first; CTest runs each test on its own.
#include "platform/audio/openal_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "audio_test_support.h"
#include "platform/audio/silent_backend.h"
#include "platform/audio/wav_decoder.h"

namespace mj {
namespace {

// Sets the process's OpenAL drivers once; false when another set was chosen.
bool UseDrivers(const std::string& drivers, const std::string& configFile = {}) {
    static std::string chosen;
    if (!chosen.empty()) return chosen == drivers;
    chosen = drivers;
    if (configFile.empty()) {
        setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
    } else {
        unsetenv("ALSOFT_DRIVERS");
        setenv("ALSOFT_CONF", configFile.c_str(), 1);
    }
    return true;
}

#define REQUIRE_DRIVERS(...)                                                                \
    if (!UseDrivers(__VA_ARGS__))                                                           \
    GTEST_SKIP() << "OpenAL already chose other drivers in this process; run this test on " \
                    "its own (CTest does)"

std::shared_ptr<AudioClip> ToneClip(double hz, double seconds, const char* path) {
    auto clip = std::make_shared<AudioClip>(test::Sine(hz, seconds));
    clip->SetPath(path);
    return clip;
}

// Sound runs on the device's own clock: wait for it, up to a generous bound.
template <class F>
bool WaitFor(OpenAlBackend& audio, F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        audio.Update(0.005);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A device of its own on the null driver, with two sources made.
class NullDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_DRIVERS("null");
        std::string error;
        audio = OpenAlBackend::Open(error, AllowDevicePause());
        ASSERT_TRUE(audio) << error;
        bgm = audio->CreateSource("bgm");
        se = audio->CreateSource("se");
    }
    virtual bool AllowDevicePause() const { return true; }

    std::unique_ptr<OpenAlBackend> audio;
    AudioSourceId bgm = NO_AUDIO_SOURCE;
    AudioSourceId se = NO_AUDIO_SOURCE;
};

TEST(OpenAlBackend, NoDeviceMeansSilenceAndALogLine) {
    REQUIRE_DRIVERS("no-such-driver");
    test::LogCapture log;
    auto audio = CreateAudioBackend(false);
    ASSERT_TRUE(dynamic_cast<SilentBackend*>(audio.get()));
    EXPECT_TRUE(log.Has({"sound is off", "no sound device could be opened"}));
}

TEST(OpenAlBackend, OpensTheDefaultDevice) {
    REQUIRE_DRIVERS("null");
    test::LogCapture log;
    auto audio = CreateAudioBackend(false);
    EXPECT_TRUE(dynamic_cast<OpenAlBackend*>(audio.get()));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NullDevice, PlayPauseResumeStop) {
    audio->SetClip(bgm, ToneClip(220, 2.0, "snd/BGM/tone"));
    audio->SetLoop(bgm, true);
    audio->Play(bgm);
    EXPECT_TRUE(audio->IsPlaying(bgm));
    audio->Pause(bgm);
    EXPECT_FALSE(audio->IsPlaying(bgm));
    audio->Play(bgm);
    EXPECT_TRUE(audio->IsPlaying(bgm));
    audio->Stop(bgm);
    EXPECT_FALSE(audio->IsPlaying(bgm));
    audio->Play(bgm);
    audio->SetClip(bgm, nullptr);
    EXPECT_FALSE(audio->IsPlaying(bgm));
}

TEST_F(NullDevice, OneShotsOverlapUpToThePoolAndStopTogether) {
    auto clip = ToneClip(440, 2.0, "snd/SE/long");
    for (int i = 0; i < 3; ++i) audio->PlayOneShot(se, clip);
    EXPECT_EQ(audio->OneShotCount(se), 3);
    EXPECT_FALSE(audio->IsPlaying(se));
    for (int i = 0; i < MAX_ONE_SHOTS_PER_SOURCE; ++i) audio->PlayOneShot(se, clip);
    EXPECT_EQ(audio->OneShotCount(se), MAX_ONE_SHOTS_PER_SOURCE);
    audio->Pause(se);
    EXPECT_EQ(audio->OneShotCount(se), MAX_ONE_SHOTS_PER_SOURCE);
    audio->Stop(se);
    EXPECT_EQ(audio->OneShotCount(se), 0);
}

TEST_F(NullDevice, FinishedSoundsEndAndTheirVoicesComeBack) {
    auto blip = ToneClip(880, 0.03, "snd/SE/blip");
    audio->SetClip(se, blip);
    audio->Play(se);
    audio->PlayOneShot(se, blip);
    audio->PlayOneShot(se, blip);
    EXPECT_TRUE(
        WaitFor(*audio, [&] { return !audio->IsPlaying(se) && audio->OneShotCount(se) == 0; }));
    // A clip no source holds any more is released with its buffer; playing a
    // new one afterwards still works.
    audio->SetClip(se, nullptr);
    blip.reset();
    audio->Update(0.0);
    audio->PlayOneShot(se, ToneClip(660, 0.03, "snd/SE/other"));
    EXPECT_EQ(audio->OneShotCount(se), 1);
}

TEST_F(NullDevice, OggClipsDecodeWhenFirstPlayedAndBrokenOnesStaySilentOnce) {
    test::TempDir dir;
    REQUIRE_OGG(dir.Path() / "tone.ogg", test::Sine(330, 1.0));
    auto tone = AudioClip::LoadFile(dir.Path() / "tone.ogg");
    ASSERT_TRUE(tone);
    audio->SetClip(bgm, tone);
    EXPECT_FALSE(tone->IsDecoded());
    audio->Play(bgm);
    EXPECT_TRUE(audio->IsPlaying(bgm));
    // Decoded into OpenAL's buffer, the clip's own copy is let go; playing
    // it again, and as a one-shot, uses that buffer.
    EXPECT_FALSE(tone->IsDecoded());
    audio->Play(bgm);
    audio->PlayOneShot(bgm, tone);
    EXPECT_TRUE(audio->IsPlaying(bgm));
    EXPECT_EQ(audio->OneShotCount(bgm), 1);
    EXPECT_FALSE(tone->IsDecoded());

    // Framing intact, nothing to decode: it is tried once and stays silent.
    auto empty = std::make_shared<AudioClip>(PcmSound{{}, 1, 22050});
    empty->SetPath("snd/SE/empty");
    test::LogCapture log;
    audio->PlayOneShot(se, empty);
    audio->PlayOneShot(se, empty);
    audio->SetClip(se, empty);
    audio->Play(se);
    EXPECT_EQ(audio->OneShotCount(se), 0);
    EXPECT_FALSE(audio->IsPlaying(se));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Has({"snd/SE/empty", "no samples", "stays silent"}));
}

TEST_F(NullDevice, LongClipsStreamWithoutEverBeingDecodedWhole) {
    test::TempDir dir;
    REQUIRE_OGG(dir.Path() / "music.ogg", test::Sine(220, 9.0, 1, 11025));
    auto music = AudioClip::LoadFile(dir.Path() / "music.ogg");
    ASSERT_TRUE(music);
    audio->SetClip(bgm, music);
    audio->SetLoop(bgm, true);
    audio->Play(bgm);
    EXPECT_TRUE(audio->IsPlaying(bgm));
    for (int i = 0; i < 20; ++i) {
        audio->Update(0.005);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(audio->IsPlaying(bgm));
    audio->Pause(bgm);
    audio->Update(0.0);
    EXPECT_FALSE(audio->IsPlaying(bgm));
    audio->Play(bgm);
    EXPECT_TRUE(audio->IsPlaying(bgm));
    audio->Stop(bgm);
    audio->Update(0.0);
    EXPECT_FALSE(audio->IsPlaying(bgm));
    audio->Play(bgm);
    EXPECT_TRUE(audio->IsPlaying(bgm));
    EXPECT_FALSE(music->IsDecoded());

    // Another clip on the same source drops the stream; a short one plays whole.
    auto blip = ToneClip(880, 0.5, "snd/SE/blip");
    audio->SetClip(bgm, blip);
    EXPECT_FALSE(audio->IsPlaying(bgm));
    audio->Play(bgm);
    EXPECT_TRUE(audio->IsPlaying(bgm));
    audio->SetClip(bgm, music);
    audio->Play(bgm);
    EXPECT_TRUE(audio->IsPlaying(bgm));
    audio->DestroySource(bgm);
}

// Either way of holding sound: the device's own pause, or source by source.
class ListenerPause : public NullDevice, public ::testing::WithParamInterface<bool> {
  protected:
    bool AllowDevicePause() const override { return GetParam(); }
};

TEST_P(ListenerPause, HoldsEverySoundUntilResumed) {
    EXPECT_EQ(audio->PausesDevice(), GetParam());
    audio->SetClip(bgm, ToneClip(330, 3.0, "snd/BGM/tone"));
    audio->SetLoop(bgm, true);
    audio->Play(bgm);
    auto blip = ToneClip(880, 0.2, "snd/SE/blip");
    audio->PlayOneShot(se, blip);

    audio->SetListenerPaused(true);
    EXPECT_TRUE(audio->ListenerPaused());
    EXPECT_TRUE(audio->IsPlaying(bgm));
    audio->PlayOneShot(se, blip);  // waits for the listener
    audio->Pause(bgm);             // the game's own pause outlasts the listener's
    // Were the blips heard, both would be over by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    audio->Update(0.4);
    EXPECT_EQ(audio->OneShotCount(se), 2);

    audio->SetListenerPaused(false);
    EXPECT_FALSE(audio->IsPlaying(bgm));
    EXPECT_TRUE(WaitFor(*audio, [&] { return audio->OneShotCount(se) == 0; }));
    audio->Play(bgm);
    EXPECT_TRUE(audio->IsPlaying(bgm));
}

INSTANTIATE_TEST_SUITE_P(OpenAlBackend, ListenerPause, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Device" : "EachSource"; });

// What the wave driver wrote, after the device closed and finished the header.
PcmSound ReadCapture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto pcm = DecodeWav(bytes, error);
    EXPECT_TRUE(pcm) << file << ": " << error;
    return pcm.value_or(PcmSound{});
}

// A mono 16-bit capture at 44.1 kHz into `out`, by a configuration file in `dir`.
std::filesystem::path WaveConfig(const std::filesystem::path& dir,
                                 const std::filesystem::path& out) {
    auto conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n"
                           "frequency=44100\n[wave]\nfile="
                        << out.string() << "\n";
    return conf;
}

// Level per window of WINDOW samples, and the windows from the first to the
// last that is not near silence.
constexpr size_t WINDOW = 1024;
bool Loud(double rms) {
    return rms > 0.02;
}

std::vector<double> Levels(const PcmSound& mix) {
    std::vector<double> levels;
    for (size_t at = 0; at + WINDOW <= mix.samples.size(); at += WINDOW)
        levels.push_back(test::Rms(std::span(mix.samples).subspan(at, WINDOW)));
    return levels;
}

std::pair<size_t, size_t> SoundingSpan(const std::vector<double>& levels) {
    const size_t first = size_t(std::find_if(levels.begin(), levels.end(), Loud) - levels.begin());
    const size_t last = levels.size() - size_t(std::find_if(levels.rbegin(), levels.rend(), Loud) -
                                               levels.rbegin());
    return {first, last};
}

// `ms` of real time, with the frame loop's Update() every 5 ms.
void PlayFor(OpenAlBackend& audio, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        audio.Update(0.005);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

TEST(OpenAlBackend, WaveCaptureHearsPitchAndListenerVolume) {
    test::TempDir dir;
    auto out = dir.Path() / "mix.wav";
    REQUIRE_DRIVERS("wave", WaveConfig(dir.Path(), out).string());

    // A steady 440 Hz tone at pitch 1.5, first at full listener volume, then at
    // 0.4. Real time passes so the device mixes each half into the file.
    {
        std::string error;
        auto audio = OpenAlBackend::Open(error);
        ASSERT_TRUE(audio) << error;
        AudioSourceId tone = audio->CreateSource("tone");
        audio->SetClip(tone, ToneClip(440, 2.0, "tone"));
        audio->SetLoop(tone, true);
        audio->SetPitch(tone, 1.5f);
        audio->Play(tone);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        audio->SetListenerVolume(0.4f);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        audio->Stop(tone);
    }

    PcmSound mix = ReadCapture(out);
    ASSERT_EQ(mix.channels, 1);
    ASSERT_EQ(mix.sampleRate, 44100);
    // The sounding span's first and last 30% are the two listener volumes.
    const std::vector<double> levels = Levels(mix);
    const auto [first, last] = SoundingSpan(levels);
    ASSERT_LT(first + 20, last) << "the capture holds too little sound";
    size_t part = (last - first) * 3 / 10;
    std::vector<double> full(levels.begin() + long(first), levels.begin() + long(first + part));
    std::vector<double> quiet(levels.begin() + long(last - part), levels.begin() + long(last));
    EXPECT_NEAR(Median(quiet) / Median(full), 0.4, 0.4 * 0.03);

    auto fullSpan = std::span(mix.samples).subspan(first * WINDOW, part * WINDOW);
    EXPECT_NEAR(test::ZeroCrossingHz(fullSpan, mix.sampleRate), 660, 15);
}

// The music looping on a "bgm" source at pitch 4, on a device of its own;
// no device (and a failure recorded) when the driver would not open.
struct PlayingLoop {
    std::unique_ptr<OpenAlBackend> audio;
    AudioSourceId bgm = NO_AUDIO_SOURCE;
};

PlayingLoop PlayLoopAtPitch4(const std::shared_ptr<AudioClip>& music) {
    std::string error;
    PlayingLoop playing{OpenAlBackend::Open(error)};
    EXPECT_TRUE(playing.audio) << error;
    if (!playing.audio) return playing;
    playing.bgm = playing.audio->CreateSource("bgm");
    playing.audio->SetClip(playing.bgm, music);
    playing.audio->SetLoop(playing.bgm, true);
    playing.audio->SetPitch(playing.bgm, 4.0f);
    playing.audio->Play(playing.bgm);
    return playing;
}

TEST(OpenAlBackend, WaveCaptureOfAStreamedLoopHasNoGap) {
    test::TempDir dir;
    auto out = dir.Path() / "mix.wav";
    REQUIRE_DRIVERS("wave", WaveConfig(dir.Path(), out).string());
    REQUIRE_OGG(dir.Path() / "music.ogg", test::Sine(220, 8.0, 1, 8000));
    auto music = AudioClip::LoadFile(dir.Path() / "music.ogg");
    ASSERT_TRUE(music);

    // At pitch 4 the 8 s clip loops every 2 s: the capture spans a loop point.
    {
        auto [audio, bgm] = PlayLoopAtPitch4(music);
        ASSERT_TRUE(audio);
        PlayFor(*audio, 2600);
        EXPECT_TRUE(audio->IsPlaying(bgm));
        audio->Stop(bgm);
    }
    EXPECT_FALSE(music->IsDecoded());

    PcmSound mix = ReadCapture(out);
    ASSERT_EQ(mix.sampleRate, 44100);
    const std::vector<double> levels = Levels(mix);
    const auto [first, last] = SoundingSpan(levels);
    // More than the clip's 2 s at this pitch, and not one quiet window between.
    ASSERT_GT((last - first) * WINDOW, size_t(44100 * 2.2));
    const auto quiet =
        std::find_if_not(levels.begin() + long(first), levels.begin() + long(last), Loud);
    EXPECT_EQ(quiet, levels.begin() + long(last))
        << "a gap at " << double(size_t(quiet - levels.begin()) * WINDOW) / 44100 << " s";
    auto span = std::span(mix.samples).subspan(first * WINDOW, (last - first) * WINDOW);
    EXPECT_NEAR(test::ZeroCrossingHz(span, mix.sampleRate), 880, 15);
}

// The frame loop stalls for longer than the queue lasts: the source runs
// dry, and the next Update() starts it again.
TEST(OpenAlBackend, WaveCaptureOfAStreamThatRanDryPlaysOn) {
    test::TempDir dir;
    auto out = dir.Path() / "mix.wav";
    REQUIRE_DRIVERS("wave", WaveConfig(dir.Path(), out).string());
    REQUIRE_OGG(dir.Path() / "music.ogg", test::Sine(220, 8.0, 1, 8000));
    auto music = AudioClip::LoadFile(dir.Path() / "music.ogg");
    ASSERT_TRUE(music);
    {
        // At pitch 4 the queue holds about a second of sound.
        auto [audio, bgm] = PlayLoopAtPitch4(music);
        ASSERT_TRUE(audio);
        PlayFor(*audio, 300);
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        EXPECT_TRUE(audio->IsPlaying(bgm));
        PlayFor(*audio, 800);
        audio->Stop(bgm);
    }

    const std::vector<double> levels = Levels(ReadCapture(out));
    const auto [first, last] = SoundingSpan(levels);
    const auto gap =
        std::find_if_not(levels.begin() + long(first), levels.begin() + long(last), Loud);
    ASSERT_NE(gap, levels.begin() + long(last)) << "the stall left no gap: nothing ran dry";
    // Sound again after the gap, for most of the last 0.8 s.
    const auto again = std::find_if(gap, levels.end(), Loud);
    EXPECT_GT(size_t(levels.begin() + long(last) - again) * WINDOW, size_t(44100 * 0.5));
}

}  // namespace
}  // namespace mj
