/*
 * Keeps a fixed set of OpenAL buffers circulating between a clip reader and one source. Start()
 * empties the source, rewinds the reader and queues the first blocks, but leaves the play call to
 * its owner; Feed() then refills what has been played and queues it behind the rest. Start() sets
 * a flag that Detach() clears, and while it is clear Feed() does nothing and Underran() is false.
 */
#include "platform/audio/openal_stream.h"

#include <AL/al.h>

namespace mj {

std::unique_ptr<OpenAlStream> OpenAlStream::Open(std::shared_ptr<const AudioClip> clip) {
    auto reader = ClipStream::Open(std::move(clip));
    if (!reader) return nullptr;
    std::unique_ptr<OpenAlStream> stream(new OpenAlStream(std::move(reader)));
    alGetError();
    alGenBuffers(ALsizei(stream->buffers_.size()), stream->buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        // The destructor runs on this return; the zeros keep it from deleting buffers that were
        // never made.
        stream->buffers_.fill(0);
        return nullptr;
    }
    return stream;
}

OpenAlStream::OpenAlStream(std::unique_ptr<ClipStream> reader) : reader_(std::move(reader)) {}

OpenAlStream::~OpenAlStream() {
    if (buffers_[0] != 0) alDeleteBuffers(ALsizei(buffers_.size()), buffers_.data());
}

bool OpenAlStream::Fill(unsigned buffer, bool loop) {
    const AudioClip& clip = reader_->Clip();
    block_.resize(BLOCK_FRAMES * size_t(clip.Channels()));
    const size_t got = reader_->Read(block_.data(), BLOCK_FRAMES, loop);
    if (got == 0) return false;
    const ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The last block may be short, so the size follows the frames read: 1000 stereo frames make
    // 1000 * 2 * 2 = 4000 bytes.
    alBufferData(buffer, format, block_.data(),
                 ALsizei(got * size_t(clip.Channels()) * sizeof(std::int16_t)), clip.SampleRate());
    return true;
}

void OpenAlStream::Start(unsigned source, bool loop) {
    Detach(source);
    reader_->Rewind();
    alSourcei(source, AL_LOOPING, AL_FALSE);
    for (unsigned buffer : buffers_) {
        if (!Fill(buffer, loop)) break;
        alSourceQueueBuffers(source, 1, &buffer);
    }
    started_ = true;
}

void OpenAlStream::Feed(unsigned source, bool loop) {
    if (!started_) return;
    ALint played = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
    for (; played > 0; --played) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        // With nothing left to read the buffer stays off the queue, so the source runs out and
        // stops by itself.
        if (!Fill(buffer, loop)) continue;
        alSourceQueueBuffers(source, 1, &buffer);
    }
}

void OpenAlStream::Detach(unsigned source) {
    alSourceStop(source);
    // A stopped source lets go of its whole queue at once.
    alSourcei(source, AL_BUFFER, 0);
    started_ = false;
}

bool OpenAlStream::Underran(unsigned source) const {
    if (!started_ || reader_->AtEnd()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

}  // namespace mj
