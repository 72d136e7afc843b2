/*
 * Computes tones sample by sample and adds them to what the clip already holds, so overlapping
 * tones and notes sum with no limit applied here. For each sample the frequency is worked out
 * first, then the wave or the filtered noise, then the envelope. Phase, filter and noise state
 * start afresh with each tone.
 */
#include "tone_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace sndgen {

namespace {

class NoiseSource {
  public:
    // A xorshift generator never leaves zero, so a zero seed is replaced.
    explicit NoiseSource(uint32_t seed) : state(seed ? seed : 1) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }

  private:
    uint32_t state;
};

float Oscillator(Wave wave, double phase) {
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return float(std::sin(2 * std::numbers::pi * p));
        case Wave::Square:
            return p < 0.5 ? 0.8f : -0.8f;  // squares sound louder than sines at one peak
        case Wave::Triangle:
            return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Wave::Saw:
            return float(2 * p - 1) * 0.8f;
        case Wave::Noise:
            return 0.0f;
    }
    return 0.0f;
}

}  // namespace

void MixTones(const Score& score, Audio& out) {
    const double spb = score.SecondsPerBeat();
    const size_t frames = out.Frames();
    uint32_t seed = 0x9e3779b9u;
    for (const Tone& tone : score.tones) {
        NoiseSource noise(seed);
        // Advances for every tone, noise or not, so inserting a tone changes the noise of those
        // after it.
        seed = seed * 1664525u + 1013904223u;
        size_t start = size_t(std::llround(tone.beat * spb * out.rate));
        double seconds = tone.beats * spb;
        size_t count = size_t(seconds * out.rate);
        double phase = 0;
        float lowpass = 0;
        for (size_t i = 0; i < count && start + i < frames; ++i) {
            double t = double(i) / out.rate;
            // The share of the tone that has passed. Halfway through a sweep from 200 to 800 Hz
            // the frequency below is 400 Hz, not 500.
            double progress = seconds > 0 ? t / seconds : 0;
            // Sweeps glide in pitch, not in Hz, so they sound even from end to end.
            double hz = tone.fromHz * std::pow(tone.toHz / tone.fromHz, progress);
            if (tone.vibratoHz > 0) {
                // The depth is in semitones: 12 would swing an octave each way.
                hz *= std::pow(
                    2.0, tone.depth / 12.0 * std::sin(2 * std::numbers::pi * tone.vibratoHz * t));
            }
            float value;
            if (tone.wave == Wave::Noise) {
                // For noise the frequency is the cut-off of a one-pole low-pass.
                float k = float(1.0 - std::exp(-2 * std::numbers::pi * hz / out.rate));
                lowpass += k * (noise.Next() - lowpass);
                value = lowpass * 1.5f;
            } else {
                // Adding up small steps keeps the wave continuous while hz changes; a phase taken
                // as hz times t would jump.
                phase += hz / out.rate;
                value = Oscillator(tone.wave, phase);
            }
            double env = 1.0;
            if (tone.attack > 0 && t < tone.attack) env = t / tone.attack;
            double left = seconds - t;
            // Where attack and release overlap in a short tone, the lower ramp wins.
            if (tone.release > 0 && left < tone.release) env = std::min(env, left / tone.release);
            float sample = float(value * env * tone.gain);
            for (int c = 0; c < out.channels; ++c) {
                out.samples[(start + i) * out.channels + c] += sample;
            }
        }
    }
}

}  // namespace sndgen
