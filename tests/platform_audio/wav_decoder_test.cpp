/*
 * Builds WAVE files byte by byte in memory and checks what DecodeWav makes of them. The small
 * writers emit little-endian fields, Fmt and FmtExtensible assemble format headers, and Riff wraps
 * chunks into a whole file, so a test can bend one field and leave the rest valid. Good input must
 * come back as 16-bit samples with its channel count and rate; damaged input must give no sound
 * and a reason in the error string.
 */
#include "platform/audio/wav_decoder.h"

#include <gtest/gtest.h>

#include <cstring>

#include "audio_test_support.h"

namespace mj {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first whatever the host's byte order; bits above the sixteenth are dropped.
void Put16(Bytes& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// One chunk for Riff() to write. The id goes out as it stands, so it needs its full four
// characters, as in "fmt " with the space.
struct Chunk {
    std::string id;
    Bytes body;
    // Since this value marks "not set", the test for a huge size has to claim a slightly smaller
    // one.
    std::uint32_t claimedSize = 0xFFFFFFFF;  // the body's size unless set
};

Bytes Riff(const std::vector<Chunk>& chunks) {
    Bytes b{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (auto& c : chunks) {
        b.insert(b.end(), c.id.begin(), c.id.end());
        Put32(b, c.claimedSize != 0xFFFFFFFF ? c.claimedSize : std::uint32_t(c.body.size()));
        b.insert(b.end(), c.body.begin(), c.body.end());
        // Chunks start on even offsets. The pad byte is not part of the chunk's stated size.
        if (c.body.size() % 2) b.push_back(0);
    }
    // The size field leaves out the first 8 bytes, so it is filled in once the length is known:
    // with no chunks the file is 12 bytes and the field says 4.
    std::uint32_t riff = std::uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = std::uint8_t(riff >> (8 * i));
    return b;
}

// The 16-byte format body. Block alignment is worked out unless given, so 2 channels of 16 bits
// make 4; passing a value allows a header that contradicts itself.
Bytes Fmt(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits, int blockAlign = -1) {
    Bytes b;
    unsigned align = blockAlign >= 0 ? unsigned(blockAlign) : channels * bits / 8;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * align);
    Put16(b, align);
    Put16(b, bits);
    return b;
}

// The extensible header with the given subtype tag in its GUID.
Bytes FmtExtensible(unsigned subtype, unsigned channels, std::uint32_t rate, unsigned bits) {
    // The plain 16 bytes come first, followed by a 2-byte count and the 22 bytes it announces: 2 +
    // 4 + 2 + 14.
    Bytes b = Fmt(0xFFFE, channels, rate, bits);
    Put16(b, 22);    // extra bytes
    Put16(b, bits);  // valid bits
    // Speaker mask: front left and right for stereo, front centre otherwise.
    Put32(b, channels == 2 ? 3 : 4);
    Put16(b, subtype);
    const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail, tail + 14);
    return b;
}

Bytes Samples16(std::initializer_list<int> values) {
    Bytes b;
    // Going through int16_t keeps the two's complement pattern, so -100 is written as 9C FF.
    for (int v : values) Put16(b, std::uint16_t(std::int16_t(v)));
    return b;
}

TEST(WavDecoder, ReadsSixteenBitStereo) {
    PcmSound tone = test::Sine(440, 0.05, 2, 22050);
    std::string error;
    auto pcm = DecodeWav(test::WavBytes(tone), error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->sampleRate, 22050);
    EXPECT_EQ(pcm->samples, tone.samples);
}

TEST(WavDecoder, WidensUnsignedEightBit) {
    std::string error;
    // Unsigned 8-bit audio has its silence at 128, so 128 must become 0 and 0 the lowest sample.
    Bytes data{0, 128, 255, 64};
    auto pcm = DecodeWav(Riff({{"fmt ", Fmt(1, 1, 8000, 8)}, {"data", data}}), error);
    ASSERT_TRUE(pcm) << error;
    // SDL scales to full range, so the top steps land one short of x * 256.
    EXPECT_EQ(pcm->samples, (std::vector<std::int16_t>{-32768, 0, 32511, -16383}));
}

Bytes Samples24(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values)
        for (int i = 0; i < 3; ++i) b.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
    return b;
}

Bytes SamplesFloat(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) {
        std::uint32_t u;
        // Copies the float's bit pattern, which the shifts then write low byte first.
        std::memcpy(&u, &v, 4);
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(u >> (8 * i)));
    }
    return b;
}

TEST(WavDecoder, NarrowsWiderAndFloatSamplesToSixteenBits) {
    // Half scale up, quarter scale down, in each format; 16-bit rounding may
    // land one step either way.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"24 bit",
         Riff({{"fmt ", Fmt(1, 1, 8000, 24)}, {"data", Samples24({0x400000, -0x200000})}})},
        {"float", Riff({{"fmt ", Fmt(3, 1, 8000, 32)}, {"data", SamplesFloat({0.5f, -0.25f})}})},
        {"extensible float",
         Riff({{"fmt ", FmtExtensible(3, 1, 8000, 32)}, {"data", SamplesFloat({0.5f, -0.25f})}})},
    };
    for (auto& c : cases) {
        std::string error;
        auto pcm = DecodeWav(c.bytes, error);
        ASSERT_TRUE(pcm) << c.name << ": " << error;
        ASSERT_EQ(pcm->samples.size(), 2u) << c.name;
        // 0x400000 is half of the 24-bit full scale 0x800000, and half of 32768 is 16384; the
        // negative quarter gives -8192.
        EXPECT_NEAR(pcm->samples[0], 16384, 1) << c.name;
        EXPECT_NEAR(pcm->samples[1], -8192, 1) << c.name;
    }
}

TEST(WavDecoder, SkipsOtherChunksAndReadsTheExtensibleHeader) {
    // An odd-sized chunk before the samples carries a pad byte; the header is
    // the extensible form.
    std::string error;
    // Four values in two channels make two frames, returned interleaved in the same order.
    Bytes data = Samples16({100, -100, 200, -200});
    auto pcm = DecodeWav(
        Riff({{"LIST", {1, 2, 3}}, {"fmt ", FmtExtensible(1, 2, 48000, 16)}, {"data", data}}),
        error);
    ASSERT_TRUE(pcm) << error;
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->sampleRate, 48000);
    EXPECT_EQ(pcm->samples, (std::vector<std::int16_t>{100, -100, 200, -200}));
}

struct Damaged {
    const char* name;
    Bytes bytes;
    const char* reason;  // part of the error
};

std::vector<Damaged> DamagedFiles() {
    Bytes good = test::WavBytes(test::Sine(440, 0.01));
    Bytes data = Samples16({1, 2, 3, 4});
    // Each entry aims at one fault. Zero channels passes a block alignment of 2, because the
    // computed one would be 0 as well; three channels carries one complete frame; the "block size"
    // entry says 3 where 2 channels of 16 bits need 4; "half a frame" holds 6 bytes where a stereo
    // frame takes 4.
    return {
        {"empty", {}, "empty file"},
        {"truncated header", Bytes(good.begin(), good.begin() + 10), "RIFF form type"},
        {"not a wave", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
         "not a Waveform file"},
        {"no chunks", Riff({}), "Missing fmt chunk"},
        {"data longer than the file", Bytes(good.begin(), good.end() - 100), "data chunk"},
        {"chunk size near 4 GiB", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", data, 0xFFFFFFF0}}),
         "data chunk"},
        {"cut inside the format", Bytes(good.begin(), good.begin() + 30), "chunk header"},
        {"zero channels", Riff({{"fmt ", Fmt(1, 0, 8000, 16, 2)}, {"data", data}}),
         "Invalid number of channels"},
        {"three channels", Riff({{"fmt ", Fmt(1, 3, 8000, 16)}, {"data", Samples16({1, 2, 3})}}),
         "3 channels"},
        {"short format", Riff({{"fmt ", Bytes(14, 1)}, {"data", data}}),
         "not a readable WAVE file"},
        {"block size", Riff({{"fmt ", Fmt(1, 2, 8000, 16, 3)}, {"data", data}}), "block alignment"},
        {"zero rate", Riff({{"fmt ", Fmt(1, 1, 0, 16)}, {"data", data}}), "Invalid sample rate"},
        {"no data", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}}), "Missing data chunk"},
        {"empty data", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", {}}}), "no samples"},
        // Data that ends inside a frame was cut short.
        {"half a frame", Riff({{"fmt ", Fmt(1, 2, 8000, 16)}, {"data", Samples16({1, 2, 3})}}),
         "Truncated data chunk"},
    };
}

TEST(WavDecoder, RefusesDamagedFilesWithAReason) {
    for (auto& c : DamagedFiles()) {
        std::string error;
        EXPECT_FALSE(DecodeWav(c.bytes, error)) << c.name;
        // Matches a part of the message, so the wording around it may change.
        EXPECT_NE(error.find(c.reason), std::string::npos)
            << c.name << ": \"" << error << "\" lacks \"" << c.reason << "\"";
    }
}

TEST(WavDecoder, EveryTruncationIsRefused) {
    // The data chunk comes last, so any cut leaves a length that the file no
    // longer holds.
    Bytes good = test::WavBytes(test::Sine(300, 0.005, 2));
    // Runs from the empty file to one byte short of the whole.
    for (size_t n = 0; n < good.size(); ++n) {
        std::string error;
        EXPECT_FALSE(DecodeWav(std::span(good.data(), n), error)) << n << " bytes";
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // The uncut file must decode, which shows that the cuts caused the refusals above.
    EXPECT_TRUE(DecodeWav(good, error)) << error;
}

}  // namespace
}  // namespace mj
