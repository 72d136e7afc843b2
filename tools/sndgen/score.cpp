/*
 * Turns score text into a Score whose notes and tones sit at absolute beats. Parser takes one line
 * at a time: outside a pattern a statement runs at once, inside one it is stored and runs each
 * time a play reaches it. A Place carries the shift, transposition and instrument override down
 * through nested plays. Order in the source matters, because instruments and patterns must exist
 * by the time a statement that uses them runs. The first error throws SourceError and ends the
 * parse.
 */
#include "score.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/line_reader.h"

namespace sndgen {

namespace {

// One source line split into words, with the verb in words[0]. The line number travels along, so
// an error in a pattern body points at that body line and not at the play that ran it.
struct Statement {
    int line = 0;
    std::vector<std::string> words;
};

// '#' opens a comment only at the start of a word, so sharps such as F#3 survive.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        if (word[0] == '#') break;
        words.push_back(word);
    }
    return words;
}

// Reads a decimal or a fraction, so 1/3 can be written exactly as a length. The whole text must be
// consumed: "3x" returns false, though out may already hold 3, so callers must not use out after a
// failure.
bool ParseDouble(const std::string& text, double& out) {
    auto slash = text.find('/');
    if (slash != std::string::npos) {
        double num = 0, den = 0;
        if (!ParseDouble(text.substr(0, slash), num) || !ParseDouble(text.substr(slash + 1), den) ||
            den == 0) {
            return false;
        }
        out = num / den;
        return true;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars accepts "inf" and "nan", which isfinite turns away.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The key=value words of one statement; every key must be read, so typos are reported.
class Options {
  public:
    Options(const std::string& file, int line) : file(file), line(line) {}

    void Add(const std::string& word) {
        // Splits at the first '='. The check below refuses both "=5", which has no key, and
        // "vel=", which has no value.
        auto eq = word.find('=');
        std::string key = word.substr(0, eq);
        if (key.empty() || eq + 1 >= word.size()) Fail("option '" + word + "' has no value");
        if (values.count(key)) Fail("option '" + key + "' given twice");
        values[key] = word.substr(eq + 1);
    }
    bool Has(const std::string& key) const { return values.count(key) > 0; }
    // Reading through here marks the key as used, while Has does not. An option that is tested but
    // never read is therefore still reported by CheckAllUsed.
    std::string Text(const std::string& key) {
        auto it = values.find(key);
        if (it == values.end()) Fail("missing option " + key + "=");
        used.insert(key);
        return it->second;
    }
    // The option is required here and both bounds are inclusive; the overload with a fallback
    // makes it optional and does not range-check the fallback.
    double Number(const std::string& key, double lo, double hi) {
        std::string text = Text(key);
        double v = 0;
        if (!ParseDouble(text, v)) Fail("option " + key + "='" + text + "' is not a number");
        if (v < lo || v > hi) {
            Fail("option " + key + "=" + text + " is outside " + Show(lo) + " to " + Show(hi));
        }
        return v;
    }
    double Number(const std::string& key, double lo, double hi, double fallback) {
        return Has(key) ? Number(key, lo, hi) : fallback;
    }
    // Parsed as a double first, so "4/2" is accepted as 2 and "1.5" is refused. The range check
    // comes before the cast, so the value fits an int.
    int Integer(const std::string& key, int lo, int hi, int fallback) {
        if (!Has(key)) return fallback;
        double v = Number(key, lo, hi);
        if (v != std::floor(v)) Fail("option " + key + "= must be a whole number");
        return int(v);
    }
    // Call this after the last option has been read; any key not read by then counts as unknown.
    void CheckAllUsed() const {
        for (auto& [key, value] : values) {
            if (!used.count(key)) Fail("unknown option '" + key + "'");
        }
    }
    [[noreturn]] void Fail(const std::string& message) const {
        throw SourceError(file, line, message);
    }

  private:
    static std::string Show(double v) {
        std::ostringstream s;
        // Stream formatting keeps bounds short in messages: 0.05 and not 0.050000.
        s << v;
        return s.str();
    }
    std::string file;
    int line;
    std::map<std::string, std::string> values;
    std::set<std::string> used;
};

// A stored pattern. The length in beats is the distance between repeats and does not cut notes
// that ring past it; the body keeps raw statements that are interpreted anew on each play.
struct Pattern {
    double length = 0;
    std::vector<Statement> body;
};

// Where a statement lands: patterns shift and transpose their bodies.
struct Place {
    // Beats added to each at= in the body. Offsets and transpositions add up across nested plays.
    double offset = 0;
    int transpose = 0;
    std::string instrument;  // when set, every notes line of the pattern plays on it
};

// Limits how many plays may be nested, and with it the recursion between Run and Play.
constexpr int MAX_PLAY_DEPTH = 8;

// Settings of the whole piece; a pattern may only hold notes, tones and plays.
const std::set<std::string> TOP_LEVEL = {"tempo",  "length",  "loop", "tail",
                                         "format", "quality", "peak", "instrument"};
const std::set<std::string> IN_PATTERN = {"notes", "tone", "play"};

class Parser {
  public:
    // The name is stored before parsing starts because Fail reads it from score.
    explicit Parser(const std::string& file) { score.file = file; }

    Score Parse(std::istream& in) {
        content_tools::LineReader lines(in);
        // Empty means that no pattern is open, which works because a word is never empty.
        std::string openPattern;
        int openLine = 0;
        while (lines.Next()) {
            Statement st{lines.Number(), SplitWords(lines.Text())};
            if (st.words.empty()) continue;
            const std::string& verb = st.words[0];
            if (!openPattern.empty()) {
                if (verb == "pattern") Fail(st, "pattern inside pattern '" + openPattern + "'");
                if (verb == "end") {
                    if (st.words.size() != 1) Fail(st, "'end' takes nothing after it");
                    openPattern.clear();
                } else if (TOP_LEVEL.count(verb)) {
                    Fail(st, "'" + verb + "' is not allowed inside a pattern");
                } else if (!IN_PATTERN.count(verb)) {
                    Fail(st, "unknown statement '" + verb + "'");
                } else {
                    // Only the verb has been checked so far. Options, notes and instrument names
                    // are checked when the pattern is played, so mistakes in a pattern that is
                    // never played go unreported.
                    patterns[openPattern].body.push_back(st);
                }
                continue;
            }
            if (verb == "pattern") {
                openPattern = OpenPattern(st);
                // Remembered so that a missing 'end' is reported where the pattern began and not
                // at the end of the file.
                openLine = st.line;
            } else if (verb == "end") {
                Fail(st, "'end' without a pattern");
            } else {
                // A default Place means beat 0, no transposition and no instrument override.
                Run(st, Place{});
            }
        }
        if (!openPattern.empty()) Fail(openLine, "pattern '" + openPattern + "' has no 'end'");
        return score;
    }

  private:
    [[noreturn]] void Fail(int line, const std::string& message) const {
        throw SourceError(score.file, line, message);
    }
    [[noreturn]] void Fail(const Statement& st, const std::string& message) const {
        Fail(st.line, message);
    }

    // Reads the value at words[index], which must also be the last word, so both a missing value
    // and an extra one are refused.
    double Value(const Statement& st, size_t index, double lo, double hi) const {
        if (st.words.size() != index + 1) {
            Fail(st, "'" + st.words[0] + "' takes exactly one value");
        }
        double v = 0;
        if (!ParseDouble(st.words[index], v)) {
            Fail(st, "'" + st.words[index] + "' is not a number");
        }
        if (v < lo || v > hi) Fail(st, "'" + st.words[0] + "' value is out of range");
        return v;
    }

    // Sorts words from first onwards: those with '=' become options, the others go to rest in
    // their order. With a null rest a plain word is an error. Options may therefore stand before,
    // between or after the notes.
    Options OptionsFrom(const Statement& st, size_t first, std::vector<std::string>* rest) const {
        Options opts(score.file, st.line);
        for (size_t i = first; i < st.words.size(); ++i) {
            if (st.words[i].find('=') != std::string::npos) {
                opts.Add(st.words[i]);
            } else if (rest) {
                rest->push_back(st.words[i]);
            } else {
                Fail(st, "unexpected '" + st.words[i] + "'");
            }
        }
        return opts;
    }

    std::string OpenPattern(const Statement& st) {
        if (st.words.size() < 2 || st.words[1].find('=') != std::string::npos) {
            Fail(st, "pattern needs a name");
        }
        const std::string& name = st.words[1];
        if (patterns.count(name)) Fail(st, "pattern '" + name + "' defined twice");
        Options opts = OptionsFrom(st, 2, nullptr);
        // The lower bound keeps the length above zero, so repeats always move forward in time.
        patterns[name].length = opts.Number("length", 1.0 / 64, 100000);
        opts.CheckAllUsed();
        return name;
    }

    // Runs one statement, whether from the top level or from a pattern body. Only notes, tone and
    // play receive the place; settings cannot occur in a body because Parse refuses them there. A
    // repeated setting such as tempo overwrites the earlier one.
    void Run(const Statement& st, const Place& place) {
        const std::string& verb = st.words[0];
        if (verb == "tempo") {
            score.tempo = Value(st, 1, 20, 400);
        } else if (verb == "length") {
            score.length = Value(st, 1, 1.0 / 64, 100000);
        } else if (verb == "loop") {
            if (st.words.size() != 1) Fail(st, "'loop' takes nothing after it");
            score.loop = true;
        } else if (verb == "tail") {
            score.tail = Value(st, 1, 0, 30);
        } else if (verb == "quality") {
            score.quality = float(Value(st, 1, -0.1, 1.0));
        } else if (verb == "peak") {
            score.peak = float(Value(st, 1, 0.05, 1.0));
        } else if (verb == "format") {
            Format(st);
        } else if (verb == "instrument") {
            AddInstrument(st);
        } else if (verb == "notes") {
            AddNotes(st, place);
        } else if (verb == "tone") {
            AddTone(st, place);
        } else if (verb == "play") {
            Play(st, place);
        } else {
            Fail(st, "unknown statement '" + verb + "'");
        }
    }

    void Format(const Statement& st) {
        if (st.words.size() != 3) Fail(st, "'format' takes a rate and a channel count");
        double rate = 0, channels = 0;
        // The accepted rates are whole numbers, so the casts to int below lose nothing.
        if (!ParseDouble(st.words[1], rate) || (rate != 22050 && rate != 44100 && rate != 48000)) {
            Fail(st, "rate must be 22050, 44100 or 48000");
        }
        if (!ParseDouble(st.words[2], channels) || (channels != 1 && channels != 2)) {
            Fail(st, "channels must be 1 or 2");
        }
        score.rate = int(rate);
        score.channels = int(channels);
    }

    void AddInstrument(const Statement& st) {
        if (st.words.size() < 2 || st.words[1].find('=') != std::string::npos) {
            Fail(st, "instrument needs a name");
        }
        Instrument inst;
        inst.name = st.words[1];
        for (auto& other : score.instruments) {
            // Names must be unique because FindInstrument stops at the first match.
            if (other.name == inst.name) Fail(st, "instrument '" + inst.name + "' defined twice");
        }
        std::vector<std::string> flags;
        Options opts = OptionsFrom(st, 2, &flags);
        for (auto& flag : flags) {
            if (flag != "drums") Fail(st, "unknown flag '" + flag + "'");
            inst.drums = true;
        }
        inst.program = opts.Integer("program", 0, 127, 0);
        inst.volume = opts.Integer("volume", 0, 127, 100);
        // Maps -1..1 onto 0..127: -1 gives 0, 0 gives 63.5 and rounds to 64, and 1 gives 127.
        inst.pan = int(std::lround(63.5 + 63.5 * opts.Number("pan", -1, 1, 0)));
        inst.reverb = opts.Integer("reverb", 0, 127, 40);
        inst.chorus = opts.Integer("chorus", 0, 127, 0);
        opts.CheckAllUsed();
        if (inst.drums) {
            for (auto& other : score.instruments) {
                if (other.drums) Fail(st, "only one drums instrument fits the percussion channel");
            }
            inst.channel = 9;
        } else {
            // Counts the melodic instruments so far, which makes the count the index of the new
            // one.
            int melodic = int(std::count_if(score.instruments.begin(), score.instruments.end(),
                                            [](const Instrument& i) { return !i.drums; }));
            if (melodic >= 15) Fail(st, "at most 15 melodic instruments");
            // Skips channel 9, which is kept for drums: melodic instruments 0 to 8 use channels 0
            // to 8, and 9 to 14 use 10 to 15. That is why 15 is the limit.
            inst.channel = melodic < 9 ? melodic : melodic + 1;
        }
        score.instruments.push_back(inst);
    }

    // Returns an index that notes store. It stays valid because instruments are only ever
    // appended.
    int FindInstrument(const Statement& st, const std::string& name) const {
        for (size_t i = 0; i < score.instruments.size(); ++i) {
            if (score.instruments[i].name == name) return int(i);
        }
        Fail(st, "unknown instrument '" + name + "'");
    }

    // Walks the tokens with a running beat and adds one Note per chord member. A token is read
    // from its end inwards: first '!' and the velocity, then ':' and the length, then the pitches.
    void AddNotes(const Statement& st, const Place& place) {
        if (st.words.size() < 2) Fail(st, "notes needs an instrument");
        // With an override from play, the instrument written on the line is neither used nor
        // looked up.
        int inst = FindInstrument(st, place.instrument.empty() ? st.words[1] : place.instrument);
        bool drums = score.instruments[inst].drums;
        std::vector<std::string> tokens;
        Options opts = OptionsFrom(st, 2, &tokens);
        double beat = place.offset + opts.Number("at", 0, 100000);
        int velocity = opts.Integer("vel", 1, 127, 100);
        double gate = opts.Number("gate", 0.05, 1.0, drums ? 0.5 : 0.9);
        opts.CheckAllUsed();
        if (tokens.empty()) Fail(st, "notes has no notes");
        // Declared outside the loop so a length carries over: "C4 E4:0.5 G4" lasts 1, 0.5 and 0.5
        // beats.
        double beats = 1;
        for (const std::string& token : tokens) {
            std::string body = token;
            // Reset for each token, so a '!' velocity affects that token alone, unlike a length.
            int vel = velocity;
            // Must be cut off before the length is parsed: "E5:1!110" becomes velocity 110 and
            // "E5:1", then length 1 and "E5".
            if (auto bang = body.find('!'); bang != std::string::npos) {
                double v = 0;
                if (!ParseDouble(body.substr(bang + 1), v) || v < 1 || v > 127 ||
                    v != std::floor(v)) {
                    Fail(st, "bad velocity in '" + token + "'");
                }
                vel = int(v);
                body = body.substr(0, bang);
            }
            if (auto colon = body.find(':'); colon != std::string::npos) {
                // Writes straight into beats, so a length given on a rest also carries over to the
                // notes after it.
                if (!ParseDouble(body.substr(colon + 1), beats) || beats <= 0 || beats > 1000) {
                    Fail(st, "bad length in '" + token + "'");
                }
                body = body.substr(0, colon);
            }
            if (body != "r") {
                std::istringstream parts(body);
                std::string part;
                int count = 0;
                // Chord members are all pushed at the same beat. An empty member, as in "C4++E4",
                // fails in ParsePitch.
                while (std::getline(parts, part, '+')) {
                    int key = ParsePitch(part);
                    if (key < 0) Fail(st, "bad note '" + token + "'");
                    // On a drums instrument the key selects a sound and not a pitch, so
                    // transposing would change the drum. The range is checked after the shift
                    // because a valid note can leave 0 to 127 through it.
                    if (!drums) key += place.transpose;
                    if (key < 0 || key > 127) Fail(st, "note '" + token + "' out of range");
                    // Gate shortens the sound but not the step to the next token: a 2-beat note at
                    // gate 0.9 sounds for 1.8 beats and the next one starts 2 beats later.
                    score.notes.push_back(Note{beat, beats * gate, key, vel, inst});
                    ++count;
                }
                // Catches a token with no pitch text at all, such as ":1", for which the loop
                // above never runs.
                if (count == 0) Fail(st, "bad note '" + token + "'");
            }
            beat += beats;
        }
    }

    // Text starting with a digit is read as Hz, so "61" means 61 Hz here although ParsePitch would
    // take it as a key. Note names are tuned to A4, key 69, at 440 Hz. The limits of 10 and 20000
    // apply to the written number, before transposition, and 12 semitones double the result.
    double Frequency(Options& opts, const std::string& key, int transpose) {
        std::string text = opts.Text(key);
        double hz = 0;
        int pitch = ParsePitch(text);
        if (!std::isdigit(static_cast<unsigned char>(text[0])) && pitch >= 0) {
            hz = 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
        } else if (!ParseDouble(text, hz) || hz < 10 || hz > 20000) {
            opts.Fail("option " + key + "='" + text + "' is neither 10–20000 Hz nor a note");
        }
        return hz * std::pow(2.0, transpose / 12.0);
    }

    void AddTone(const Statement& st, const Place& place) {
        Options opts = OptionsFrom(st, 1, nullptr);
        Tone tone;
        tone.beat = place.offset + opts.Number("at", 0, 100000);
        tone.beats = opts.Number("dur", 1.0 / 1000, 1000);
        static const std::map<std::string, Wave> WAVES = {{"sine", Wave::Sine},
                                                          {"square", Wave::Square},
                                                          {"triangle", Wave::Triangle},
                                                          {"saw", Wave::Saw},
                                                          {"noise", Wave::Noise}};
        std::string wave = opts.Has("wave") ? opts.Text("wave") : "sine";
        auto it = WAVES.find(wave);
        if (it == WAVES.end()) Fail(st, "unknown wave '" + wave + "'");
        tone.wave = it->second;
        tone.fromHz = Frequency(opts, "from", place.transpose);
        // Without to= the tone holds its pitch. fromHz is already transposed and must not be
        // shifted again.
        tone.toHz = opts.Has("to") ? Frequency(opts, "to", place.transpose) : tone.fromHz;
        tone.gain = opts.Number("gain", 0, 1, 0.5);
        tone.attack = opts.Number("attack", 0, 10, 0.005);
        tone.release = opts.Number("release", 0, 10, 0.03);
        tone.vibratoHz = opts.Number("vibrato", 0, 50, 0);
        // Read after vibrato because its default depends on it: 0.3 semitones with vibrato,
        // otherwise 0.
        tone.depth = opts.Number("depth", 0, 12, tone.vibratoHz > 0 ? 0.3 : 0);
        opts.CheckAllUsed();
        score.tones.push_back(tone);
    }

    // Runs the stored body once per repeat, with a Place built from the outer one and this
    // statement's options. A play inside the body comes back here through Run, so nesting is plain
    // recursion.
    void Play(const Statement& st, const Place& place) {
        if (st.words.size() < 2 || st.words[1].find('=') != std::string::npos) {
            Fail(st, "play needs a pattern name");
        }
        const std::string& name = st.words[1];
        auto it = patterns.find(name);
        if (it == patterns.end()) Fail(st, "unknown pattern '" + name + "'");
        // Two patterns can name each other, since a body is not resolved until it runs. The list
        // of patterns being played stops such a cycle; the same error is given when eight plays
        // are already nested.
        if (std::find(playing.begin(), playing.end(), name) != playing.end() ||
            playing.size() >= MAX_PLAY_DEPTH) {
            Fail(st, "pattern '" + name + "' plays itself");
        }
        Options opts = OptionsFrom(st, 2, nullptr);
        double at = opts.Number("at", 0, 100000);
        int times = opts.Integer("times", 1, 1000, 1);
        int transpose = opts.Integer("transpose", -48, 48, 0);
        // An on= given here wins over the one inherited from the outer play; without it the outer
        // choice passes through.
        std::string on = opts.Has("on") ? opts.Text("on") : place.instrument;
        opts.CheckAllUsed();
        // The index is dropped; the call makes an unknown name fail at the play line and not
        // somewhere in the body.
        if (!on.empty()) FindInstrument(st, on);
        playing.push_back(name);
        for (int i = 0; i < times; ++i) {
            // With at=4, times=3 and a pattern length of 8, the repeats start at beats 4, 12 and
            // 20 past the outer offset.
            Place inner{place.offset + at + i * it->second.length, place.transpose + transpose, on};
            for (const Statement& body : it->second.body) Run(body, inner);
        }
        // Lets the same pattern be played again later. An exception skips this, but it also ends
        // the parse.
        playing.pop_back();
    }

    Score score;
    std::map<std::string, Pattern> patterns;
    // Names of the patterns now being expanded, outermost first.
    std::vector<std::string> playing;
};

}  // namespace

// An explicit length wins even when notes run past it. Otherwise the latest end counts, using the
// gated length: a 1-beat note at beat 3 with gate 0.9 ends at 3.9. A piece with no notes or tones
// ends at 0.
double Score::EndBeat() const {
    if (length > 0) return length;
    double end = 0;
    for (auto& n : notes) end = std::max(end, n.beat + n.beats);
    for (auto& t : tones) end = std::max(end, t.beat + t.beats);
    return end;
}

int ParsePitch(const std::string& text) {
    if (text.empty()) return -1;
    // A leading digit means a MIDI key number, so a minus sign never gets this far and only the
    // upper limit needs checking.
    if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        int key = -1;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), key);
        if (ec != std::errc() || ptr != text.data() + text.size() || key > 127) return -1;
        return key;
    }
    static const int STEPS[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = text[0];
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = STEPS[letter - 'A'];
    size_t i = 1;
    if (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
        // May leave 0 to 11 on purpose, which crosses the octave: Cb4 is 60 - 1 = 59 and B#4 is 60
        // + 12 = 72.
        semitone += text[i] == '#' ? 1 : -1;
        ++i;
    }
    std::string octaveText = text.substr(i);
    int octave = 0;
    const char* end = octaveText.data() + octaveText.size();
    auto [ptr, ec] = std::from_chars(octaveText.data(), end, octave);
    // Octave -1 is the lowest, so "C-1" is key 0; the minus sign is read as part of the number.
    if (octaveText.empty() || ec != std::errc() || ptr != end || octave < -1 || octave > 9) {
        return -1;
    }
    // C4 gives (4 + 1) * 12 + 0 = 60. The ends still need a check: G9 is 127, but G#9 would be 128
    // and Cb-1 would be -1.
    int key = (octave + 1) * 12 + semitone;
    return key >= 0 && key <= 127 ? key : -1;
}

// Uses a fresh Parser for each score, so no patterns or instruments carry over from one to
// another.
Score ParseScore(const std::string& file, std::istream& in) {
    return Parser(file).Parse(in);
}

Score LoadScore(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SourceError(path, 0, "cannot open");
    return ParseScore(path, in);
}

}  // namespace sndgen
