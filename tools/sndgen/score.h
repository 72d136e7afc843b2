// The score source format: a plain-text list of statements, one a line, '#' to the end of
// a line is a comment. Times are in beats, tempo in beats per minute.
//
//   tempo 132                      format 44100 2      (rate, channels 1 or 2)
//   length 64                      quality 0.3         (Vorbis VBR quality)
//   loop                           peak 0.89           (level after normalising)
//   tail 2.5                       (seconds of ring-out rendered past the last beat)
//   instrument <name> program=<0-127> [drums] [volume=0-127] [pan=-1..1]
//              [reverb=0-127] [chorus=0-127]
//   notes <instrument> at=<beat> [vel=1-127] [gate=0.05-1] <note> <note> ...
//       note:  C4:1  F#3:0.5  Bb2:1/3  C4+E4+G4:2  r:1  36:0.5  E5:1!110
//       (pitch names or MIDI keys, '+' joins a chord, r is a rest, ':' the length in
//       beats, kept for the following notes when left out, '!' a velocity)
//   tone at=<beat> dur=<beats> wave=sine|square|triangle|saw|noise from=<Hz or note>
//        [to=<Hz or note>] [gain=0-1] [attack=s] [release=s] [vibrato=Hz] [depth=semitones]
//   pattern <name> length=<beats>  ...statements...  end
//   play <pattern> at=<beat> [times=<n>] [transpose=<semitones>] [on=<instrument>]
//       (on= moves every notes line of the pattern onto another instrument)
//
// A malformed statement throws SourceError naming the file and line.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "source_error.h"

namespace sndgen {

struct Instrument {
    std::string name;
    int channel = 0;  // synthesizer channel; 9 is the percussion channel
    int program = 0;
    bool drums = false;
    int volume = 100;
    int pan = 64;  // 0 left … 127 right
    int reverb = 40;
    int chorus = 0;
};

struct Note {
    double beat = 0;
    double beats = 0;  // sounding length
    int key = 60;
    int velocity = 100;
    int instrument = 0;
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Tone {
    double beat = 0;
    double beats = 0;
    Wave wave = Wave::Sine;
    double fromHz = 440;
    double toHz = 440;
    double gain = 0.5;
    double attack = 0.005;  // seconds
    double release = 0.03;  // seconds, inside the tone's length
    double vibratoHz = 0;
    double depth = 0;  // semitones
};

struct Score {
    std::string file;
    double tempo = 120;
    double length = 0;  // beats; 0 means "up to the last note or tone"
    bool loop = false;
    double tail = 2.0;
    int rate = 44100;
    int channels = 2;
    float quality = 0.3f;
    float peak = 0.89f;
    std::vector<Instrument> instruments;
    std::vector<Note> notes;
    std::vector<Tone> tones;

    double SecondsPerBeat() const { return 60.0 / tempo; }
    // The beat where the piece ends (or wraps, for a loop).
    double EndBeat() const;
};

Score ParseScore(const std::string& file, std::istream& in);
// Reads a file; a file that cannot be opened is a SourceError at line 0.
Score LoadScore(const std::string& path);

// "C4" → 60, "F#3" → 54, "Bb2" → 46, "61" → 61; -1 when the text is no pitch.
int ParsePitch(const std::string& text);

}  // namespace sndgen
