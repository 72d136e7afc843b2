/*
 * Builds synthetic tones, turns them into WAV or Ogg files, and measures samples that come back. A
 * tone from Sine goes through WavBytes and WriteFile, and WriteOgg feeds that WAV to the external
 * oggenc program. The page helpers walk and checksum raw Ogg bytes so a test can alter a file and
 * keep it valid. TempDir and LogCapture tie a folder and the process-wide log settings to a scope,
 * undoing their setup on destruction.
 */
#include "audio_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "platform/core/log.h"

namespace mj::test {
namespace {

// Low byte first, as RIFF needs, whatever the host's byte order: 44100 (0xAC44) becomes 44 AC.
// Bits above the low 16 are dropped.
void PutU16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Reads exactly four characters and writes no terminator, so `id` needs at least four.
void PutId(std::vector<std::uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(id[i]));
}

}  // namespace

// Where the first Ogg page that carries audio starts: the pages before it
// hold the stream headers and have granule position 0.
size_t FirstAudioPage(const std::vector<std::uint8_t>& ogg) {
    size_t at = 0;
    while (at + 27 <= ogg.size()) {
        std::uint64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = granule << 8 | ogg[at + 6 + size_t(i)];
        if (granule != 0) return at;
        // The segment table gives the body length: two entries of 255 and 10 make a page of 27 + 2
        // + 265 = 294 bytes.
        size_t body = 0, segments = ogg[at + 26];
        for (size_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
        at += 27 + segments + body;
    }
    return ogg.size();
}

// Ogg's page checksum (CRC-32, polynomial 0x04C11DB7, straight, no
// inversions) over a page whose checksum field reads as zero.
std::uint32_t OggCrc(std::span<const std::uint8_t> page) {
    std::uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        // Bytes 22 to 25 are the checksum field; counting them as zero lets a page still holding
        // its old checksum be passed in directly.
        crc ^= std::uint32_t(i >= 22 && i < 26 ? 0 : page[i]) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

PcmSound Sine(double hz, double seconds, int channels, int rate, double amplitude) {
    PcmSound pcm{{}, channels, rate};
    // A fractional last frame is cut off. Samples are interleaved, one per channel for each frame.
    size_t frames = size_t(seconds * rate);
    pcm.samples.reserve(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate);
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back(std::int16_t(std::lround(v * 32767)));
    }
    return pcm;
}

std::vector<std::uint8_t> WavBytes(const PcmSound& pcm, int bits) {
    std::uint32_t dataBytes = std::uint32_t(pcm.samples.size() * size_t(bits / 8));
    std::vector<std::uint8_t> out;
    PutId(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    PutU32(out, 36 + dataBytes);
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, unsigned(pcm.channels));
    PutU32(out, std::uint32_t(pcm.sampleRate));
    PutU32(out, std::uint32_t(pcm.sampleRate * pcm.channels * bits / 8));
    PutU16(out, unsigned(pcm.channels * bits / 8));
    PutU16(out, unsigned(bits));
    PutId(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t s : pcm.samples) {
        // 8-bit WAV is unsigned around 128, so -32768 becomes 0, 0 becomes 128 and 32767 becomes
        // 255.
        if (bits == 8)
            out.push_back(std::uint8_t((s >> 8) + 128));
        else
            PutU16(out, std::uint16_t(s));
    }
    return out;
}

void WriteFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

bool WriteOgg(const std::filesystem::path& ogg, const PcmSound& pcm) {
    if (std::system("command -v oggenc >/dev/null 2>&1") != 0) return false;
    auto wav = ogg;
    wav.replace_extension(".source.wav");
    WriteFile(wav, WavBytes(pcm));
    std::string command = "oggenc -Q -o '" + ogg.string() + "' '" + wav.string() + "'";
    bool ok = std::system(command.c_str()) == 0;
    // The intermediate WAV goes whether or not the encoding worked.
    std::filesystem::remove(wav);
    return ok && std::filesystem::exists(ogg);
}

TempDir::TempDir() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "audio";
    for (auto& c : name) {
        // Parameterized tests have slashes in their names, which would otherwise nest folders.
        if (c == '/') c = '_';
    }
    // The process id keeps tests running in parallel processes apart. Two instances in one test
    // get the same path, and the second empties it.
    path_ = std::filesystem::temp_directory_path() /
            ("mj_audio_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

LogCapture::LogCapture() {
    SetLogToStderr(false);
    // The sink holds `this`, so it must be removed before `lines_` is destroyed.
    sink_ = AddLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
    RemoveLogSink(sink_);
    SetLogToStderr(true);
}

bool LogCapture::Has(std::initializer_list<std::string_view> parts) const {
    for (auto& line : lines_) {
        bool all = true;
        // Parts are plain substrings and may appear in any order within the one line.
        for (auto part : parts) all = all && line.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

double ZeroCrossingHz(std::span<const std::int16_t> mono, int rate) {
    // A crossing counts only after the signal went below -1% of full scale,
    // so dither around silence adds none.
    constexpr int ARM = -328;
    long first = -1, last = -1, crossings = 0;
    bool armed = false;
    for (size_t i = 0; i < mono.size(); ++i) {
        if (mono[i] < ARM) armed = true;
        if (armed && mono[i] >= 0) {
            armed = false;
            if (first < 0) first = long(i);
            last = long(i);
            ++crossings;
        }
    }
    // N crossings enclose N - 1 periods: crossings at samples 100, 200 and 300 at 44100 Hz give 2
    // * 44100 / 200 = 441 Hz. Fewer than two enclose none.
    if (crossings < 2) return 0;
    return double(crossings - 1) * rate / double(last - first);
}

double Rms(std::span<const std::int16_t> mono) {
    if (mono.empty()) return 0;
    double sum = 0;
    for (std::int16_t s : mono) sum += double(s) * double(s);
    return std::sqrt(sum / double(mono.size())) / 32768.0;
}

}  // namespace mj::test
