/*
 * Turns notes into a list of on and off events sorted by frame, then alternates between rendering
 * up to the next event and sending it, so an event reaches the synthesizer once the output has got
 * to its frame. Instruments are set up on their channels before the first event. Left and right
 * are rendered apart and joined at the end into the clip's channel layout.
 */
#include "synth_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sndgen {

namespace {

struct Event {
    size_t frame;
    bool on;
    int channel;
    int key;
    int velocity;
};

void QuietLog(int level, const char* message, void*) {
    // Lower levels are the graver ones, so this drops information and debug messages.
    if (level <= FLUID_WARN) std::fprintf(stderr, "fluidsynth: %s\n", message);
}

struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};

}  // namespace

Audio RenderNotes(const Score& score, const std::string& soundFont, size_t frames) {
    if (!std::filesystem::is_regular_file(soundFont)) {
        throw std::runtime_error("sound font not found: " + soundFont);
    }
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
        fluid_set_log_function(level, QuietLog, nullptr);
    }
    // Declared before the synth so that it is destroyed after it: the synth must not outlive its
    // settings.
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", score.rate);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.polyphony", 256);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.4);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 1);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth) throw std::runtime_error("cannot start the synthesizer");
    int font = fluid_synth_sfload(synth.get(), soundFont.c_str(), 1);
    if (font == FLUID_FAILED) throw std::runtime_error("cannot load sound font " + soundFont);

    for (const Instrument& inst : score.instruments) {
        // Bank 128 is where sound fonts keep percussion; melodic programs are taken from bank 0.
        int bank = inst.drums ? 128 : 0;
        if (fluid_synth_program_select(synth.get(), inst.channel, font, bank, inst.program) !=
            FLUID_OK) {
            throw std::runtime_error(score.file + ": the sound font has no program " +
                                     std::to_string(inst.program) + " for " + inst.name);
        }
        // MIDI controllers 7, 10, 91 and 93 are volume, pan, reverb send and chorus send.
        fluid_synth_cc(synth.get(), inst.channel, 7, inst.volume);
        fluid_synth_cc(synth.get(), inst.channel, 10, inst.pan);
        fluid_synth_cc(synth.get(), inst.channel, 91, inst.reverb);
        fluid_synth_cc(synth.get(), inst.channel, 93, inst.chorus);
    }

    const double framesPerBeat = score.SecondsPerBeat() * score.rate;
    std::vector<Event> events;
    for (const Note& note : score.notes) {
        int channel = score.instruments[note.instrument].channel;
        size_t on = size_t(std::llround(note.beat * framesPerBeat));
        // Both ends are rounded from absolute beats, so rounding errors do not add up over the
        // piece. At 22050 frames a beat, a note at beat 1 lasting 0.5 runs from frame 22050 to
        // 33075. A very short note still gets one frame; with both events at one frame the release
        // would sort first and leave the note ringing.
        size_t off =
            std::max(on + 1, size_t(std::llround((note.beat + note.beats) * framesPerBeat)));
        events.push_back({on, true, channel, note.key, note.velocity});
        events.push_back({off, false, channel, note.key, 0});
    }
    // At one frame, releases go first so a repeated key is struck again, not cut short.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.frame != b.frame) return a.frame < b.frame;
        return !a.on && b.on;
    });

    std::vector<float> left(frames), right(frames);
    size_t done = 0;
    // The position only moves forward, which is why the events must be sorted. A target already
    // reached renders nothing, so events sharing a frame are sent back to back.
    auto renderTo = [&](size_t until) {
        while (done < until) {
            int n = int(std::min<size_t>(until - done, 4096));
            fluid_synth_write_float(synth.get(), n, left.data() + done, 0, 1, right.data() + done,
                                    0, 1);
            done += n;
        }
    };
    for (const Event& e : events) {
        // Clamping keeps an event past the end from writing beyond the two buffers.
        renderTo(std::min(e.frame, frames));
        if (e.on) {
            fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
        } else {
            fluid_synth_noteoff(synth.get(), e.channel, e.key);
        }
    }
    renderTo(frames);

    Audio out;
    out.rate = score.rate;
    out.channels = score.channels;
    out.samples.resize(frames * out.channels);
    for (size_t f = 0; f < frames; ++f) {
        if (out.channels == 2) {
            out.samples[2 * f] = left[f];
            out.samples[2 * f + 1] = right[f];
        } else {
            out.samples[f] = 0.5f * (left[f] + right[f]);
        }
    }
    return out;
}

}  // namespace sndgen
