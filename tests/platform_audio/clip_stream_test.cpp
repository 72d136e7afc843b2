#include "platform/audio/clip_stream.h"

#include <gtest/gtest.h>

#include <span>

#include "audio_test_support.h"

namespace mj {
namespace {

// Every frame a stream gives, read in blocks of `block` frames up to `total`.
std::vector<std::int16_t> ReadAll(ClipStream& stream, size_t block, bool loop, size_t total) {
    const size_t channels = size_t(stream.Clip().Channels());
    std::vector<std::int16_t> out;
    std::vector<std::int16_t> buffer(block * channels);
    while (out.size() < total * channels) {
        const size_t got = stream.Read(buffer.data(), block, loop);
        if (got == 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + long(got * channels));
    }
    return out;
}

// The whole decode of the same file, from a clip of its own.
std::vector<std::int16_t> WholeDecode(const std::filesystem::path& file) {
    auto clip = AudioClip::LoadFile(file);
    return clip ? clip->Samples() : std::vector<std::int16_t>{};
}

TEST(ClipStream, GivesTheWholeDecodeAtAnyBlockSizeThenEnds) {
    struct Case {
        int channels;
        int rate;
        size_t block;
    } cases[] = {{1, 44100, 1}, {1, 44100, 4096}, {2, 22050, 1000}, {2, 22050, 100000}};
    test::TempDir dir;
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, blocks of " +
                     std::to_string(c.block));
        auto file = dir.Path() / ("tone" + std::to_string(c.channels) + ".ogg");
        REQUIRE_OGG(file, test::Sine(330, 0.8, c.channels, c.rate));
        const auto whole = WholeDecode(file);
        auto clip = AudioClip::LoadFile(file);
        ASSERT_TRUE(clip);
        auto stream = ClipStream::Open(clip);
        ASSERT_TRUE(stream);
        EXPECT_EQ(ReadAll(*stream, c.block, false, clip->Frames() * 2), whole);
        EXPECT_TRUE(stream->AtEnd());
        std::int16_t frame[2];
        EXPECT_EQ(stream->Read(frame, 1, false), 0u);
        // Reading it never decoded the clip whole.
        EXPECT_FALSE(clip->IsDecoded());

        stream->Rewind();
        EXPECT_EQ(ReadAll(*stream, c.block, false, clip->Frames()), whole);
    }
}

TEST(ClipStream, LoopsStraightFromTheLastFrameToTheFirst) {
    test::TempDir dir;
    auto file = dir.Path() / "tone.ogg";
    REQUIRE_OGG(file, test::Sine(440, 0.5, 2, 22050));
    const auto whole = WholeDecode(file);
    auto clip = AudioClip::LoadFile(file);
    ASSERT_TRUE(clip);
    auto stream = ClipStream::Open(clip);
    ASSERT_TRUE(stream);
    // Blocks of 1000 frames never end on the clip's length: each loop point
    // falls inside a block.
    const size_t frames = clip->Frames();
    ASSERT_NE(frames % 1000, 0u);
    const auto looped = ReadAll(*stream, 1000, true, frames * 5 / 2);
    std::vector<std::int16_t> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), whole.begin(), whole.end());
    expected.resize(looped.size());
    EXPECT_GE(looped.size(), frames * 5 / 2 * 2);
    EXPECT_EQ(looped, expected);
}

TEST(ClipStream, OnlyCompressedClipsStreamAndTheyKeepTheirBytes) {
    test::TempDir dir;
    auto wav = dir.Path() / "tone.wav";
    test::WriteFile(wav, test::WavBytes(test::Sine(440, 0.2)));
    auto ogg = dir.Path() / "tone.ogg";
    REQUIRE_OGG(ogg, test::Sine(440, 0.4));
    EXPECT_FALSE(ClipStream::Open(nullptr));
    EXPECT_FALSE(ClipStream::Open(AudioClip::LoadFile(wav)));
    EXPECT_FALSE(ClipStream::Open(std::make_shared<AudioClip>(test::Sine(440, 0.2))));

    // A clip decoded whole, and let go of its samples, while a stream reads
    // it: the stream still has the file it reads from, and gives the same
    // frames; so does a stream opened after the clip itself is gone.
    auto clip = AudioClip::LoadFile(ogg);
    ASSERT_TRUE(clip);
    auto stream = ClipStream::Open(clip);
    ASSERT_TRUE(stream);
    const auto whole = clip->Samples();
    clip->ReleaseSamples();
    auto second = ClipStream::Open(clip);
    ASSERT_TRUE(second);
    clip.reset();
    EXPECT_EQ(ReadAll(*stream, 777, false, whole.size()), whole);
    EXPECT_EQ(ReadAll(*second, 4096, false, whole.size()), whole);
}

// An Ogg file whose last page declares `extra` frames more than it holds:
// every page reads, and the decoder runs out before the declared length.
std::vector<std::uint8_t> OverlongOgg(std::vector<std::uint8_t> bytes, std::uint64_t extra) {
    size_t last = 0;
    for (size_t at = 0; at + 27 <= bytes.size();) {
        last = at;
        size_t body = 0, segments = bytes[at + 26];
        for (size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
        at += 27 + segments + body;
    }
    std::uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = granule << 8 | bytes[last + 6 + size_t(i)];
    granule += extra;
    for (int i = 0; i < 8; ++i) bytes[last + 6 + size_t(i)] = std::uint8_t(granule >> (8 * i));
    const std::uint32_t crc = test::OggCrc(std::span(bytes).subspan(last));
    for (int i = 0; i < 4; ++i) bytes[last + 22 + size_t(i)] = std::uint8_t(crc >> (8 * i));
    return bytes;
}

TEST(ClipStream, AStreamThatBreaksOffEndsThereWithOneLogLine) {
    test::TempDir dir;
    auto good = dir.Path() / "tone.ogg";
    REQUIRE_OGG(good, test::Sine(440, 0.5));
    auto file = dir.Path() / "overlong.ogg";
    test::WriteFile(file, OverlongOgg(test::ReadFile(good), 20000));

    std::vector<std::int16_t> whole;
    {
        test::LogCapture log;
        whole = WholeDecode(file);
        ASSERT_TRUE(log.Has({file.string(), "breaks off after"}))
            << (log.Lines().empty() ? "no log line" : log.Lines().back());
    }
    ASSERT_FALSE(whole.empty());

    auto clip = AudioClip::LoadFile(file);
    ASSERT_TRUE(clip);
    ASSERT_GT(clip->Frames(), whole.size());
    auto stream = ClipStream::Open(clip);
    ASSERT_TRUE(stream);
    test::LogCapture log;
    // Looped: the break counts as the end, and the clip starts again.
    const auto looped = ReadAll(*stream, 1500, true, whole.size() * 3);
    std::vector<std::int16_t> expected;
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), whole.begin(), whole.end());
    ASSERT_GE(looped.size(), whole.size() * 3);
    expected.resize(looped.size());
    EXPECT_EQ(looped, expected);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Has({file.string(), "breaks off after " + std::to_string(whole.size()) +
                                            " of " + std::to_string(clip->Frames())}));
}

}  // namespace
}  // namespace mj
