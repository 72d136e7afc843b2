#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "audio_test_support.h"

namespace mj {
namespace {

TEST(AudioClip, LoadsWavFiles) {
    test::TempDir dir;
    auto file = dir.Path() / "tone.wav";
    test::WriteFile(file, test::WavBytes(test::Sine(440, 0.5, 2, 22050), 8));
    auto clip = AudioClip::LoadFile(file);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->Frames(), 11025u);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
}

TEST(AudioClip, BadFilesGiveNoneAndSayWhich) {
    test::TempDir dir;
    std::vector<std::uint8_t> noise{'R', 'I', 'F', 'F', 1, 2, 3};
    test::WriteFile(dir.Path() / "short.wav", noise);
    test::WriteFile(dir.Path() / "noise.ogg", std::vector<std::uint8_t>(4000, 0x5A));
    test::WriteFile(dir.Path() / "tone.mp3", test::WavBytes(test::Sine(440, 0.1)));
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        {"short.wav", "too short for a RIFF header"},
        {"noise.ogg", "not a readable Ogg Vorbis stream"},
        {"tone.mp3", "unknown sound file type '.mp3'"},
        {"missing.wav", "no such file"},
    };
    for (auto& c : cases) {
        test::LogCapture log;
        auto path = dir.Path() / c.file;
        EXPECT_FALSE(AudioClip::LoadFile(path)) << c.file;
        EXPECT_TRUE(log.Has({"cannot load clip", path.string(), c.reason}))
            << c.file << ": " << (log.Lines().empty() ? "no log line" : log.Lines().back());
    }
}

TEST(AudioClip, DecodesOggVorbis) {
    if (std::system("command -v oggenc >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "oggenc (vorbis-tools) is not installed, so no Ogg file can be made";
    test::TempDir dir;
    auto wav = dir.Path() / "tone.wav";
    auto ogg = dir.Path() / "tone.ogg";
    test::WriteFile(wav, test::WavBytes(test::Sine(440, 1.0, 1, 44100)));
    std::string command = "oggenc -Q -o '" + ogg.string() + "' '" + wav.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    auto clip = AudioClip::LoadFile(ogg);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_NEAR(clip->Length(), 1.0, 0.01);
    EXPECT_NEAR(test::ZeroCrossingHz(clip->Samples(), clip->SampleRate()), 440, 2);
    EXPECT_NEAR(test::Rms(clip->Samples()), 0.5 / std::sqrt(2.0), 0.02);
}

TEST(AudioClip, LoadsByResourcePath) {
    test::TempDir dir;
    test::WriteFile(dir.Path() / "snd/SE/beep.wav", test::WavBytes(test::Sine(880, 0.1)));
    test::WriteFile(dir.Path() / "snd/SE/broken.wav", std::vector<std::uint8_t>(5, 0));
    Resources resources(dir.Path());
    RegisterAudioKinds(resources);

    auto clip = resources.Load<AudioClip>("snd/SE/beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Path(), "snd/SE/beep");
    EXPECT_EQ(resources.Load<AudioClip>("snd/SE/beep"), clip);

    test::LogCapture log;
    EXPECT_FALSE(resources.Load<AudioClip>("snd/SE/broken"));
    EXPECT_TRUE(log.Has({"broken.wav", "too short"}));
    EXPECT_FALSE(resources.Load<AudioClip>("snd/SE/none"));
}

}  // namespace
}  // namespace mj
