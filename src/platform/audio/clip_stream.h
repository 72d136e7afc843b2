#pragma once
// An Ogg clip read a block of frames at a time, for sound too long to hold
// decoded (music): only the clip's compressed bytes, which the stream
// shares with the clip, and the decoder's state stay in memory.
//
// The frames read are the frames of the clip's whole decode (Samples()),
// whatever the size of the blocks asked for. With loop, the clip's first
// frame follows its last within the same block. A stream that breaks off
// before the length its pages declare ends there, with the log line the
// whole decode gives, once. Main thread only, like the backends.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"

namespace mj {

class Vorbis;

class ClipStream {
  public:
    // None for a clip that holds no compressed stream (a WAV file, a clip
    // made in code) or whose decoder does not open (the whole decode then
    // says why).
    static std::unique_ptr<ClipStream> Open(std::shared_ptr<const AudioClip> clip);
    ~ClipStream();

    // Writes up to `frames` interleaved frames into `out` and says how many:
    // fewer only at the end of a stream that does not loop, 0 once it is over.
    size_t Read(std::int16_t* out, size_t frames, bool loop);
    // Back to the clip's first frame.
    void Rewind();
    // Whether a stream that does not loop has nothing more to give.
    bool AtEnd() const { return at_ >= end_; }
    const AudioClip& Clip() const { return *clip_; }

  private:
    ClipStream(std::shared_ptr<const AudioClip> clip,
               std::shared_ptr<const std::vector<std::uint8_t>> bytes);

    std::shared_ptr<const AudioClip> clip_;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;  // outlives vorbis_
    std::unique_ptr<Vorbis> vorbis_;
    size_t at_ = 0;   // frames read since the start
    size_t end_ = 0;  // the declared length, or where the stream broke off
    bool brokeOff_ = false;
};

}  // namespace mj
