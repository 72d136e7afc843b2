/*
 * Decodes frames on demand, straight into the caller's buffer. A stream leaves Open only once its
 * decoder has opened, so reads start from a working one. The position and the end, both in frames,
 * then steer everything: on reaching the end, a read either stops or starts the clip over.
 */
#include "platform/audio/clip_stream.h"

#include <algorithm>

#include "platform/audio/vorbis.h"

namespace mj {

std::unique_ptr<ClipStream> ClipStream::Open(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return nullptr;
    auto bytes = clip->Encoded();
    if (!bytes) return nullptr;
    std::unique_ptr<ClipStream> stream(new ClipStream(std::move(clip), std::move(bytes)));
    if (!*stream->vorbis_) return nullptr;
    return stream;
}

ClipStream::ClipStream(std::shared_ptr<const AudioClip> clip,
                       std::shared_ptr<const std::vector<std::uint8_t>> bytes)
    : clip_(std::move(clip)),
      bytes_(std::move(bytes)),
      vorbis_(std::make_unique<Vorbis>(*bytes_)),
      end_(clip_->Frames()) {}

ClipStream::~ClipStream() = default;

void ClipStream::Rewind() {
    if (at_ == 0) return;
    // A decoder opened again starts exactly as the whole decode did.
    vorbis_ = std::make_unique<Vorbis>(*bytes_);
    at_ = 0;
}

size_t ClipStream::Read(std::int16_t* out, size_t frames, bool loop) {
    const size_t channels = size_t(clip_->Channels());
    size_t done = 0;
    while (done < frames) {
        if (at_ >= end_) {
            // A stream that gave nothing at all would loop without end.
            if (!loop || end_ == 0) break;
            Rewind();
            if (!*vorbis_) break;
        }
        // Never asks past the end: at frame 900 of 1000, a looping read of 300 takes 100, rewinds,
        // then takes 200.
        const size_t want = std::min(frames - done, end_ - at_);
        const int got = stb_vorbis_get_samples_short_interleaved(
            vorbis_->get(), int(channels), out + done * channels, int(want * channels));
        if (got <= 0) {
            if (!brokeOff_) clip_->LogBreakOff(at_);
            brokeOff_ = true;
            // With the end moved here, the next pass takes the end check above, and later loops
            // turn back at the break.
            end_ = at_;
            continue;
        }
        at_ += size_t(got);
        done += size_t(got);
    }
    return done;
}

}  // namespace mj
