// What music costs to play: decoding it whole once (as it was decoded
// ahead, on a worker) against streaming it, a block of 4096 frames at a
// time, on the main thread. The stream's time per second of sound, over
// 60, is what it adds to each frame of play at 60 frames a second.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_stream.h"

namespace {

std::shared_ptr<mj::AudioClip> Music(benchmark::State& state) {
    auto clip = mj::AudioClip::LoadFile(MJ_MUSIC_FILE);
    if (!clip) state.SkipWithError("no music file; build the content first");
    return clip;
}

void BM_MusicWholeDecode(benchmark::State& state) {
    auto file = Music(state);
    if (!file) return;
    for (auto _ : state) {
        auto clip = mj::AudioClip::LoadFile(MJ_MUSIC_FILE);
        benchmark::DoNotOptimize(clip->Samples().data());
    }
    state.counters["seconds of sound"] = file->Length();
}
BENCHMARK(BM_MusicWholeDecode)->Unit(benchmark::kMillisecond);

// One second of the music (and its loop point, now and then), per iteration.
void BM_MusicStreamSecond(benchmark::State& state) {
    auto clip = Music(state);
    if (!clip) return;
    auto stream = mj::ClipStream::Open(clip);
    constexpr size_t BLOCK = 4096;
    std::vector<std::int16_t> block(BLOCK * size_t(clip->Channels()));
    for (auto _ : state) {
        for (size_t frames = 0; frames < size_t(clip->SampleRate());)
            frames += stream->Read(block.data(), BLOCK, true);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_MusicStreamSecond)->Unit(benchmark::kMillisecond);

}  // namespace
