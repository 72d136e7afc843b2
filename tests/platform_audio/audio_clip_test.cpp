/*
 * Writes small sound files into a temporary folder, loads them as clips and checks their figures,
 * their samples and the log lines that a refusal leaves. The tones are generated with a known
 * pitch and loudness, so audio that went through lossy Ogg coding is judged by zero crossings and
 * RMS instead of sample by sample. Damaged files are made by editing the bytes of a good one.
 * Checks made ahead are kept by AudioClip as a whole and not by one clip, so they outlast a load
 * and have to be dropped once a batch is done with.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <span>

#include "audio_test_support.h"
#include "platform/audio/clip_stream.h"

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
    // Frames count one sample for each channel: 0.5 s at 22050 gives 11025, though the two
    // channels together hold 22050 samples.
    EXPECT_EQ(clip->Frames(), 11025u);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
}

TEST(AudioClip, BadFilesGiveNoneAndSayWhich) {
    test::TempDir dir;
    // Starts with the right four letters but ends after seven bytes, so looking at the tag alone
    // is not enough to accept a file.
    std::vector<std::uint8_t> noise{'R', 'I', 'F', 'F', 1, 2, 3};
    test::WriteFile(dir.Path() / "short.wav", noise);
    test::WriteFile(dir.Path() / "noise.ogg", std::vector<std::uint8_t>(4000, 0x5A));
    // The bytes are a good WAVE file. The name alone gets it refused, because the type is taken
    // from the extension.
    test::WriteFile(dir.Path() / "tone.mp3", test::WavBytes(test::Sine(440, 0.1)));
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        {"short.wav", "not a readable WAVE file"},
        {"noise.ogg", "not a readable Ogg Vorbis stream"},
        {"tone.mp3", "unknown sound file type '.mp3'"},
        {"missing.wav", "no such file"},
        {"folder.wav", "no such file"},
    };
    // A folder that bears a sound file's name exists on disk but must be treated as no file at
    // all.
    std::filesystem::create_directories(dir.Path() / "folder.wav");
    for (auto& c : cases) {
        // A fresh capture for each case, so that a line logged for an earlier file cannot satisfy
        // this one.
        test::LogCapture log;
        auto path = dir.Path() / c.file;
        EXPECT_FALSE(AudioClip::LoadFile(path)) << c.file;
        EXPECT_TRUE(log.Has({"cannot load clip", path.string(), c.reason}))
            << c.file << ": " << (log.Lines().empty() ? "no log line" : log.Lines().back());
    }
}

TEST(AudioClip, OggClipsKnowTheirLengthBeforeDecoding) {
    struct Case {
        int channels;
        int rate;
        double seconds;
    } cases[] = {{1, 44100, 1.0}, {2, 22050, 0.37}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
        test::TempDir dir;
        auto ogg = dir.Path() / "tone.ogg";
        REQUIRE_OGG(ogg, test::Sine(440, c.seconds, c.channels, c.rate));

        auto clip = AudioClip::LoadFile(ogg);
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->IsDecoded());
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        // Cut to whole frames: 0.37 s at 22050 is 8158.5, so 8158 are expected.
        const size_t frames = size_t(c.seconds * c.rate);
        EXPECT_EQ(clip->Frames(), frames);
        EXPECT_DOUBLE_EQ(clip->Length(), double(frames) / c.rate);
        // Checked again after the questions above, since asking for the frames and the length must
        // not set off a decode.
        EXPECT_FALSE(clip->IsDecoded());

        const auto& samples = clip->Samples();
        EXPECT_TRUE(clip->IsDecoded());
        ASSERT_EQ(samples.size(), frames * size_t(c.channels));
        std::vector<std::int16_t> left;
        // Samples of the channels alternate, so stepping by the channel count picks the left one
        // out; for a mono clip it takes them all.
        for (size_t i = 0; i < samples.size(); i += size_t(c.channels)) left.push_back(samples[i]);
        EXPECT_NEAR(test::ZeroCrossingHz(left, c.rate), 440, 2);
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The tolerance allows
        // for the lossy coding.
        EXPECT_NEAR(test::Rms(left), 0.5 / std::sqrt(2.0), 0.02);
    }
}

TEST(AudioClip, OnlyClipsThatCanDecodeAgainLetTheirSamplesGo) {
    test::TempDir dir;
    REQUIRE_OGG(dir.Path() / "tone.ogg", test::Sine(440, 0.3, 2, 22050));
    test::WriteFile(dir.Path() / "tone.wav", test::WavBytes(test::Sine(440, 0.3)));
    struct Case {
        const char* what;
        std::shared_ptr<AudioClip> clip;
        bool releases;
    } cases[] = {
        {"ogg", AudioClip::LoadFile(dir.Path() / "tone.ogg"), true},
        {"wav", AudioClip::LoadFile(dir.Path() / "tone.wav"), false},
        {"made", std::make_shared<AudioClip>(test::Sine(440, 0.3)), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.clip);
        // A copy and not a reference, because ReleaseSamples may empty what Samples returned.
        const std::vector<std::int16_t> whole = c.clip->Samples();
        ASSERT_EQ(whole.size(), c.clip->Frames() * size_t(c.clip->Channels()));
        c.clip->ReleaseSamples();
        EXPECT_EQ(c.clip->IsDecoded(), !c.releases);
        // Asking again decodes again where the samples were let go, and must give the very same
        // values. A WAV or a clip made in memory has nothing to decode from, so for it
        // ReleaseSamples changes nothing.
        EXPECT_EQ(c.clip->Samples(), whole);
        EXPECT_TRUE(c.clip->IsDecoded());
    }
}

TEST(AudioClip, DamagedOggIsRefusedAtLoadNotAtFirstPlay) {
    test::TempDir dir;
    auto good = dir.Path() / "tone.ogg";
    REQUIRE_OGG(good, test::Sine(440, 0.5));
    const std::vector<std::uint8_t> bytes = test::ReadFile(good);
    // Splits the file in two: all the headers come before this offset, all the audio from it on.
    // The broken files below are built from these two parts.
    const size_t audio = test::FirstAudioPage(bytes);
    ASSERT_LT(audio, bytes.size());

    std::vector<std::uint8_t> headersOnly(bytes.begin(), bytes.begin() + long(audio));
    std::vector<std::uint8_t> noisyAudio = headersOnly;
    // A simple formula in place of random bytes, so the noise is the same in every run.
    for (size_t i = audio; i < bytes.size(); ++i) noisyAudio.push_back(std::uint8_t(i * 37 + 11));
    std::vector<std::uint8_t> noHeaders(bytes.begin() + long(audio), bytes.end());
    std::vector<std::uint8_t> flipped = bytes;
    // One flipped bit halfway through the audio leaves the headers and the file's size as they
    // were, so it is the page checksum that gives the damage away.
    flipped[audio + (bytes.size() - audio) / 2] ^= 0x10;
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"headers_only.ogg", headersOnly, "no audio after the headers"},
        {"noisy_audio.ogg", noisyAudio, "damaged, or its checksum fails"},
        {"no_headers.ogg", noHeaders, "not a readable Ogg Vorbis stream"},
        {"flipped.ogg", flipped, "damaged, or its checksum fails"},
    };
    for (auto& c : cases) {
        test::LogCapture log;
        auto path = dir.Path() / c.file;
        test::WriteFile(path, c.bytes);
        EXPECT_FALSE(AudioClip::LoadFile(path)) << c.file;
        EXPECT_TRUE(log.Has({"cannot load clip", path.string(), c.reason}))
            << c.file << ": " << (log.Lines().empty() ? "no log line" : log.Lines().back());
    }
}

TEST(AudioClip, UnreadableSetupIsRefusedAtLoad) {
    test::TempDir dir;
    auto good = dir.Path() / "tone.ogg";
    REQUIRE_OGG(good, test::Sine(440, 0.5));
    std::vector<std::uint8_t> bytes = test::ReadFile(good);
    // Blank the codebooks of the setup header (on the second page, after the
    // comment header) and seal the page again, so only a decoder can tell.
    const size_t page = 27 + bytes[26] + bytes[27];
    // The second page begins after the first one's 27 fixed bytes, its segment table and its body.
    // The sum above takes that table to have one entry, whose value at byte 27 is then the size of
    // the body.
    const size_t end = test::FirstAudioPage(bytes);
    // A setup header starts with the byte 5 and the word "vorbis". The escape ends by itself
    // before the v, which is not a hex digit.
    const std::string tag = "\x05vorbis";
    auto setup =
        std::search(bytes.begin() + long(page), bytes.begin() + long(end), tag.begin(), tag.end());
    // search returns the end of its range when it finds nothing, and the fill below would then
    // start past the page.
    ASSERT_NE(setup, bytes.begin() + long(end));
    // The one byte kept after the tag is the codebook count, so the header still promises
    // codebooks, and zeros follow where they should be.
    std::fill(setup + long(tag.size()) + 1, bytes.begin() + long(end), std::uint8_t(0));
    const std::uint32_t crc = test::OggCrc(std::span(bytes).subspan(page, end - page));
    // The checksum sits at byte 22 of the page, lowest byte first: 0x11223344 is stored as 44 33
    // 22 11. Without a new one the file would be refused for its checksum, and the setup would
    // never be tried.
    for (int i = 0; i < 4; ++i) bytes[page + 22 + size_t(i)] = std::uint8_t(crc >> (8 * i));
    auto broken = dir.Path() / "broken_setup.ogg";
    test::WriteFile(broken, bytes);

    test::LogCapture log;
    auto clip = AudioClip::LoadFile(broken);
    EXPECT_FALSE(clip);
    EXPECT_TRUE(log.Has({"cannot load clip", broken.string(), "its Vorbis setup is unreadable"}))
        << (log.Lines().empty() ? "no log line" : log.Lines().back());
}

TEST(AudioClip, OggCutShortPlaysWhatItHolds) {
    test::TempDir dir;
    auto good = dir.Path() / "tone.ogg";
    REQUIRE_OGG(good, test::Sine(440, 10.0));
    std::vector<std::uint8_t> bytes = test::ReadFile(good);
    // The cut falls wherever two thirds of the bytes end, most likely inside a page, as when a
    // copy breaks off.
    bytes.resize(bytes.size() * 2 / 3);
    auto cut = dir.Path() / "cut.ogg";
    test::WriteFile(cut, bytes);

    test::LogCapture log;
    auto clip = AudioClip::LoadFile(cut);
    ASSERT_TRUE(clip) << (log.Lines().empty() ? "no log line" : log.Lines().back());
    EXPECT_TRUE(log.Has({cut.string(), "cut short", "frames it holds"}));
    // The bounds are wide on purpose, as bytes are not spread evenly over the time: more than 3 s
    // must be left, and less than the full 10.
    EXPECT_GT(clip->Frames(), 44100u * 3);
    EXPECT_LT(clip->Frames(), 44100u * 10);
    // The tone is mono, so samples and frames are the same number.
    EXPECT_EQ(clip->Samples().size(), clip->Frames());
    EXPECT_NEAR(test::ZeroCrossingHz(clip->Samples(), clip->SampleRate()), 440, 2);
}

// A file checked ahead loads exactly as one checked at load: the same
// clip or none, and the same log lines, written when it is loaded. Good,
// cut, damaged, missing and WAV files alike; a file the batch does not
// hold is checked at load meanwhile.
TEST(AudioClip, FilesCheckedAheadLoadAsTheyWouldAtLoad) {
    test::TempDir dir;
    auto good = dir.Path() / "tone.ogg";
    REQUIRE_OGG(good, test::Sine(440, 2.0));
    std::vector<std::uint8_t> bytes = test::ReadFile(good);
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + long(bytes.size() * 2 / 3));
    test::WriteFile(dir.Path() / "cut.ogg", cut);
    std::vector<std::uint8_t> flipped = bytes;
    flipped[test::FirstAudioPage(bytes) + 40] ^= 0x10;
    test::WriteFile(dir.Path() / "flipped.ogg", flipped);
    test::WriteFile(dir.Path() / "beep.wav", test::WavBytes(test::Sine(880, 0.1)));
    test::WriteFile(dir.Path() / "noise.ogg", std::vector<std::uint8_t>(4000, 0x5A));
    test::WriteFile(dir.Path() / "aside.wav", test::WavBytes(test::Sine(660, 0.2)));
    const char* names[] = {"tone.ogg", "cut.ogg",   "flipped.ogg",
                           "beep.wav", "noise.ogg", "missing.ogg"};

    struct Seen {
        bool loaded = false;
        size_t frames = 0;
        std::vector<std::string> log;
    };
    // Loads one file under its own log capture and lets the clip go on return, so what is kept for
    // comparing is the outcome and not the clip.
    auto Load = [](const std::filesystem::path& file) {
        test::LogCapture log;
        Seen seen;
        if (auto clip = AudioClip::LoadFile(file)) {
            seen.loaded = true;
            seen.frames = clip->Frames();
        }
        seen.log = log.Lines();
        return seen;
    };
    std::vector<Seen> atLoad;
    // These loads must come before CheckAhead, since they are the plain results that the checked
    // ones are measured against.
    for (const char* name : names) atLoad.push_back(Load(dir.Path() / name));

    std::vector<std::filesystem::path> files;
    for (const char* name : names) files.push_back(dir.Path() / name);
    {
        test::LogCapture quiet;
        AudioClip::CheckAhead(files);
        // The message may index the first line because gtest builds it only when the expectation
        // fails, and then there is at least one line.
        EXPECT_TRUE(quiet.Lines().empty()) << "checking ahead says nothing: " << quiet.Lines()[0];
    }
    const Seen aside = Load(dir.Path() / "aside.wav");
    EXPECT_TRUE(aside.loaded);
    // 0.2 s at 44100 is 8820 frames.
    EXPECT_EQ(aside.frames, 44100u / 5);
    for (size_t i = 0; i < files.size(); ++i) {
        const Seen ahead = Load(files[i]);
        EXPECT_EQ(ahead.loaded, atLoad[i].loaded) << names[i];
        EXPECT_EQ(ahead.frames, atLoad[i].frames) << names[i];
        EXPECT_EQ(ahead.log, atLoad[i].log) << names[i];
        // A file that gives no clip must have left a line, so two equally silent failures do not
        // pass as a match.
        EXPECT_FALSE(ahead.log.empty() && !ahead.loaded) << names[i] << " failed without a word";
    }
    // Checks are shared by all loads, so none may be left over for a later test.
    AudioClip::DropChecksAhead();
}

// A check is taken once; one not taken goes with DropChecksAhead. Either
// way a later load reads the file as it is then.
TEST(AudioClip, AChecksAheadIsTakenOnceAndDropped) {
    test::TempDir dir;
    const auto once = dir.Path() / "once.wav";
    const auto dropped = dir.Path() / "dropped.wav";
    test::WriteFile(once, test::WavBytes(test::Sine(440, 0.1)));
    test::WriteFile(dropped, test::WavBytes(test::Sine(440, 0.1)));
    AudioClip::CheckAhead({once, dropped});
    // This load uses up the check for this file. The file is then removed, so a second load can
    // succeed only if the check was wrongly kept.
    EXPECT_TRUE(AudioClip::LoadFile(once));
    std::filesystem::remove(once);
    // Dropped while the file still exists and before any load took its check. Only then is the
    // file removed, so the failing load below shows that the earlier good result is gone.
    AudioClip::DropChecksAhead();
    std::filesystem::remove(dropped);
    test::LogCapture log;
    EXPECT_FALSE(AudioClip::LoadFile(once));
    EXPECT_FALSE(AudioClip::LoadFile(dropped));
    EXPECT_TRUE(log.Has({"cannot load clip", once.string(), "no such file"}));
    EXPECT_TRUE(log.Has({"cannot load clip", dropped.string(), "no such file"}));
}

TEST(AudioClip, AClipLeftInItsFileReadsItBackAtFirstNeed) {
    // A decode and a stream each read the file back; a file that changed
    // or went leaves the clip silent, said once, and a WAV keeps its samples.
    test::TempDir dir;
    const PcmSound tone = test::Sine(440, 0.4, 2, 22050);
    REQUIRE_OGG(dir.Path() / "original.ogg", tone);
    REQUIRE_OGG(dir.Path() / "longer.ogg", test::Sine(440, 0.9, 2, 22050));
    // The samples are copied out here, because the clip they belong to is gone at the end of this
    // statement.
    const std::vector<std::int16_t> whole =
        AudioClip::LoadFile(dir.Path() / "original.ogg")->Samples();
    ASSERT_FALSE(whole.empty());
    enum class Then { KEEP, REPLACE, REMOVE };
    // Each way of reading, whole or as a stream, meets each fate of the file: left alone, replaced
    // or removed.
    struct Case {
        const char* what;
        bool stream;
        Then then;
        const char* reason;  // nullptr: plays as loaded
    } cases[] = {
        {"decoded, as loaded", false, Then::KEEP, nullptr},
        {"streamed, as loaded", true, Then::KEEP, nullptr},
        {"decoded, another file there", false, Then::REPLACE, "no longer the file that was loaded"},
        {"streamed, another file there", true, Then::REPLACE, "no longer the file that was loaded"},
        {"decoded, file gone", false, Then::REMOVE, "no such file"},
        {"streamed, file gone", true, Then::REMOVE, "no such file"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir.Path() / "tone.ogg";
        // Puts the original back under the same name, since an earlier case may have replaced or
        // removed it.
        std::filesystem::copy_file(dir.Path() / "original.ogg", file,
                                   std::filesystem::copy_options::overwrite_existing);
        auto clip = AudioClip::LoadFile(file);
        ASSERT_TRUE(clip);
        // From here the clip has neither its encoded bytes nor its samples, and whatever happens
        // to the file below comes before the first read.
        clip->LeaveInFile();
        EXPECT_FALSE(clip->HoldsEncoded());
        EXPECT_FALSE(clip->IsDecoded());
        EXPECT_EQ(clip->Frames(), whole.size() / 2);  // known without the bytes
        if (c.then == Then::REPLACE)
            std::filesystem::copy_file(dir.Path() / "longer.ogg", file,
                                       std::filesystem::copy_options::overwrite_existing);
        if (c.then == Then::REMOVE) std::filesystem::remove(file);

        test::LogCapture log;
        std::vector<std::int16_t> heard;
        if (c.stream) {
            if (auto stream = ClipStream::Open(clip)) {
                // Room for one frame more than the clip has, so a stream that ran past the end
                // would show up as a longer result. Read counts in frames, hence the division and
                // the multiplication by 2 for the two channels.
                heard.resize(whole.size() + 2);
                heard.resize(stream->Read(heard.data(), heard.size() / 2, false) * 2);
            }
            // Opened a second time to see that the answer stays the same, and that a clip which
            // failed does not log it again.
            EXPECT_EQ(ClipStream::Open(clip) != nullptr, c.reason == nullptr);
        } else {
            heard = clip->Samples();
            EXPECT_EQ(clip->Samples(), heard);
        }
        // A successful read brings the encoded bytes back into the clip, so the next one does not
        // need the file.
        EXPECT_EQ(clip->HoldsEncoded(), c.reason == nullptr);
        if (c.reason) {
            EXPECT_TRUE(heard.empty());
            // The clip was asked twice by now, yet one line is all it may say.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Has({"cannot be read again", file.string(), c.reason, "stays silent"}))
                << log.Lines().back();
        } else {
            EXPECT_EQ(heard, whole);
            EXPECT_TRUE(log.Lines().empty());
        }
    }

    test::WriteFile(dir.Path() / "tone.wav", test::WavBytes(test::Sine(440, 0.3)));
    auto wav = AudioClip::LoadFile(dir.Path() / "tone.wav");
    ASSERT_TRUE(wav);
    wav->LeaveInFile();
    // A WAV clip's samples are all it has to play from, so LeaveInFile does not take them away.
    EXPECT_TRUE(wav->IsDecoded());
    EXPECT_EQ(wav->Samples().size(), wav->Frames());
}

TEST(AudioClip, LoadsByResourcePathLeftInTheFileWhenAsked) {
    test::TempDir dir;
    REQUIRE_OGG(dir.Path() / "snd/SE/tone.ogg", test::Sine(440, 0.3));
    bool leave = false;
    Resources resources(dir.Path());
    // The lambda captures the flag by reference and is asked when a clip is loaded, so changing
    // the flag later needs no second registration.
    RegisterAudioKinds(resources, [&] { return leave; });
    EXPECT_TRUE(resources.Load<AudioClip>("snd/SE/tone")->HoldsEncoded());
    // The first clip was a temporary that nobody holds any more. It has to go, or the next Load
    // could hand out the same clip, loaded with the flag still off.
    resources.ReleaseUnreferenced();
    leave = true;
    auto left = resources.Load<AudioClip>("snd/SE/tone");
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->HoldsEncoded());
    // The samples come back by reading the file again, so the clip must remember where it lies and
    // not just its resource path.
    EXPECT_FALSE(left->Samples().empty());
}

TEST(AudioClip, LoadsByResourcePath) {
    test::TempDir dir;
    test::WriteFile(dir.Path() / "snd/SE/beep.wav", test::WavBytes(test::Sine(880, 0.1)));
    test::WriteFile(dir.Path() / "snd/SE/broken.wav", std::vector<std::uint8_t>(5, 0));
    Resources resources(dir.Path());
    RegisterAudioKinds(resources);

    auto clip = resources.Load<AudioClip>("snd/SE/beep");
    ASSERT_TRUE(clip);
    // The path is the one asked for, without the root folder or the extension.
    EXPECT_EQ(clip->Path(), "snd/SE/beep");
    // Compares pointers: while the clip is held, asking for the same path gives the same clip, not
    // a second copy.
    EXPECT_EQ(resources.Load<AudioClip>("snd/SE/beep"), clip);

    test::LogCapture log;
    EXPECT_FALSE(resources.Load<AudioClip>("snd/SE/broken"));
    EXPECT_TRUE(log.Has({"broken.wav", "not a readable WAVE file"}));
    EXPECT_FALSE(resources.Load<AudioClip>("snd/SE/none"));
}

}  // namespace
}  // namespace mj
