#pragma once
// A sound ready for any audio backend: 16-bit PCM, mono or stereo. Clips are
// shared assets; a source holds its clip (and each sounding one-shot holds
// its own) for as long as it plays it.
//
// LoadFile reads Ogg Vorbis (".ogg") or WAV (".wav"). A missing, damaged or
// unsupported file gives none and one log line naming the file and the
// reason. An Ogg clip is checked at load (every page's checksum, then the
// decoder's headers, setup and length) and keeps its compressed bytes: the
// samples are decoded on the first call to Samples(), which a backend makes
// when it first needs them (OpenAL on first play, which then lets them go
// with ReleaseSamples; the silent backend never, so a run without sound
// keeps the compressed bytes in the files: LeaveInFile). An Ogg file cut
// short plays as far as its last whole page, with a log line.
//
// A long clip can also be read a block at a time (ClipStream, clip_stream.h)
// and never be decoded whole; the stream shares the compressed bytes.
//
// Channels, rate, frames and length are known without decoding. Main thread
// only, like the backends. RegisterAudioKinds makes clips loadable by
// resource path.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/pcm_sound.h"
#include "platform/core/asset.h"
#include "platform/core/resources.h"

namespace mj {

class AudioClip : public Asset {
  public:
    static constexpr const char* KIND = "clip";

    // `pcm` must have 1 or 2 channels, a positive rate and whole frames.
    explicit AudioClip(PcmSound pcm);

    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

    // Reads and checks these files aside, as LoadFile would, so that a
    // later LoadFile of one of them takes the finished check (waiting for it
    // if need be) instead of doing the work then; it logs as ever. Checks not
    // taken are kept until DropChecksAhead. One batch at a time; natively
    // only, since in the browser the work would run on the main thread
    // anyway.
    static void CheckAhead(std::vector<std::filesystem::path> files);
    static void DropChecksAhead();

    // Interleaved samples. Decodes a clip that was not decoded yet; a stream
    // that breaks off past its checked start gives the samples before the
    // break and a log line.
    const std::vector<std::int16_t>& Samples() const;
    // Whether the samples are in memory (always, for WAV and made clips).
    bool IsDecoded() const;
    // Lets the samples go when the clip can decode them again (an Ogg clip
    // keeps its compressed bytes): for a backend that copied them into a
    // buffer of its own. The next Samples() decodes anew. Others keep theirs.
    void ReleaseSamples();
    // Lets an Ogg clip's compressed bytes go until a decode or a stream needs
    // them; they are read from its file again then and checked as at load.
    // A file that no longer reads, or is no longer the one loaded, leaves the
    // clip silent with a log line, said once. For a run whose backend never
    // decodes (the silent one: the length is all it reads). WAV and made
    // clips keep what they hold.
    void LeaveInFile();
    // Whether the compressed bytes are in memory (never, for WAV and made clips).
    bool HoldsEncoded() const { return encoded_ != nullptr; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    // Frames the file declares, known before decoding.
    size_t Frames() const { return frames_; }
    // Seconds at pitch 1.
    double Length() const { return double(frames_) / sampleRate_; }

  private:
    friend class ClipStream;
    struct OggStream;
    struct FileCheck;
    struct Ahead;
    AudioClip(std::vector<std::uint8_t> ogg, const OggStream& stream, std::string file);
    // The file's checks, on any thread: they touch nothing shared and log nothing.
    static FileCheck CheckFile(const std::filesystem::path& file);
    static void CheckOgg(std::vector<std::uint8_t> bytes, FileCheck& out);
    static Ahead& Checks();
    // The compressed bytes, read back from the file if LeaveInFile let them
    // go; none when they cannot be (said once) or the clip has none.
    std::shared_ptr<const std::vector<std::uint8_t>> Encoded() const;
    // A decode of encoded_ into samples_, a block of frames at each call;
    // false when no decoder opens on it.
    class Decoding;
    // Decodes a clip not decoded yet, then logs what went wrong, if anything.
    void FinishDecode() const;
    // The log lines of a decoder that does not open, and of a stream that
    // ends after `frames` of the frames it declares.
    void LogUndecodable() const;
    void LogBreakOff(size_t frames) const;
    std::string Name() const;

    int channels_;
    int sampleRate_;
    size_t frames_;
    std::string file_;  // where an encoded clip came from, for its log lines
    // The Ogg file, none for WAV and made clips; decodes and streams share it.
    mutable std::shared_ptr<const std::vector<std::uint8_t>> encoded_;
    // Its bytes are in its file only (LeaveInFile), to be read back at first need.
    mutable bool unread_ = false;
    mutable std::vector<std::int16_t> samples_;
    // Whether samples_ holds the decode (or what a failed one gave).
    mutable bool decoded_ = true;
};

// Registers kind "clip", read from ".ogg" then ".wav". When `leaveInFile`
// says so at a load, the clip loaded is left in its file (LeaveInFile).
void RegisterAudioKinds(Resources& resources, std::function<bool()> leaveInFile = {});

}  // namespace mj
