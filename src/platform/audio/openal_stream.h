#pragma once
// A long clip played on one OpenAL source through a short queue of buffers
// that are filled again from a ClipStream as the device plays them, instead
// of one buffer holding the whole decode: music then costs its compressed
// file and under a second of samples, not minutes of them (held twice, by
// the clip and by OpenAL).
//
// The source's own looping stays off: the stream loops itself, so the clip's
// first frame follows its last with nothing between. OpenAlBackend owns one
// per source whose main clip streams; it calls Start() to play from the
// start, Feed() every frame, and Detach() before the source's queue may be
// touched otherwise. A source that ran dry between two Feed() calls (a long
// stall) reads as Underran() and is started again by its owner.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/clip_stream.h"

namespace mj {

class OpenAlStream {
  public:
    // None when the clip cannot stream (see ClipStream::Open) or OpenAL
    // gives no buffers.
    static std::unique_ptr<OpenAlStream> Open(std::shared_ptr<const AudioClip> clip);
    // The buffers go with it; Detach() it from its source first.
    ~OpenAlStream();

    // Queues the clip from its start on `source`, which it stops first.
    void Start(unsigned source, bool loop);
    // Takes back the buffers the device has played and fills them again.
    void Feed(unsigned source, bool loop);
    // Stops `source` and takes every buffer off it; Start() begins again.
    void Detach(unsigned source);
    // Started, not at its end, and yet the source stopped: it ran dry.
    bool Underran(unsigned source) const;

  private:
    explicit OpenAlStream(std::unique_ptr<ClipStream> reader);
    // Fills `buffer` with the next block; false when there is none.
    bool Fill(unsigned buffer, bool loop);

    // 8 blocks of 4096 frames: about 0.75 s at 44.1 kHz ahead of the device,
    // and each refill a decode of a millisecond or so.
    static constexpr size_t BLOCK_FRAMES = 4096;
    std::unique_ptr<ClipStream> reader_;
    std::array<unsigned, 8> buffers_{};
    std::vector<std::int16_t> block_;  // the block being handed to OpenAL
    bool started_ = false;
};

}  // namespace mj
