// The score reader: what a good source turns into, and that every kind of broken line is
// reported with its file and line.
#include "score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using sndgen::ParsePitch;
using sndgen::ParseScore;
using sndgen::Score;
using sndgen::SourceError;

namespace {

// Each case reaches the reader as a stream under the made-up name "song.txt", so an error text
// must begin with that name followed by the line number.
Score Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseScore("song.txt", in);
}

}  // namespace

TEST(ScorePitch, NamesAndNumbers) {
    // A note name becomes 12 * (octave + 1) plus its semitone: F#3 is 12 * 4 + 6 = 54 and Bb2 is
    // 12 * 3 + 10 = 46. The minus in C-1 belongs to the octave, which makes it key 0. G9 is the
    // top key, 127, so G#9 and the plain number 128 both fall outside and give -1, the same answer
    // as for text that is no note.
    struct Case {
        const char* text;
        int key;
    } cases[] = {{"C4", 60},  {"A4", 69},  {"F#3", 54}, {"Bb2", 46}, {"C-1", 0},
                 {"G9", 127}, {"36", 36},  {"H4", -1},  {"C", -1},   {"C#", -1},
                 {"128", -1}, {"G#9", -1}, {"4C", -1}};
    for (const auto& c : cases) EXPECT_EQ(ParsePitch(c.text), c.key) << c.text;
}

TEST(ScoreNotes, LengthsCarryOverChordsStackAndRestsAdvance) {
    // C4 starts at beat 2 and takes 1 beat but sounds for half of it, because gate is 0.5. E4 has
    // no length of its own and reuses 1, so it starts at 3. The rest moves the position from 4 to
    // 4.5, where both chord notes start and sound for 2 * 0.5 = 1 beat. The !110 replaces vel=90
    // for both notes of the chord.
    Score score = Parse(
        "tempo 120\n"
        "instrument piano program=0\n"
        "notes piano at=2 vel=90 gate=0.5 C4:1 E4 r:0.5 C4+G4:2!110\n");
    // A wrong count must stop the test here, since the loop below indexes four notes.
    ASSERT_EQ(score.notes.size(), 4u);
    struct Expect {
        double beat, beats;
        int key, velocity;
    } expect[] = {{2, 0.5, 60, 90}, {3, 0.5, 64, 90}, {4.5, 1, 60, 110}, {4.5, 1, 67, 110}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(score.notes[i].beat, expect[i].beat) << i;
        EXPECT_DOUBLE_EQ(score.notes[i].beats, expect[i].beats) << i;
        EXPECT_EQ(score.notes[i].key, expect[i].key) << i;
        EXPECT_EQ(score.notes[i].velocity, expect[i].velocity) << i;
    }
    // The gated length counts, giving 4.5 + 1; the written length of 2 would give 6.5.
    EXPECT_DOUBLE_EQ(score.EndBeat(), 5.5);  // where the last chord stops sounding
}

TEST(ScorePatterns, PlayRepeatsShiftsTransposesNestsAndMovesInstruments) {
    // The inner play puts hit at beats 0 and 2, one pattern length apart, and the outer play moves
    // both by 8. The note at 0.5 inside hit therefore lands on 8.5 and 10.5. The two transposes
    // add up on the way out.
    Score score = Parse(
        "length 16\n"
        "instrument a program=0\n"
        "instrument b program=40\n"
        "instrument kit drums\n"
        "pattern hit length=2\n"
        "  notes a at=0.5 C4:1\n"
        "  notes kit at=0 36:1\n"
        "end\n"
        "pattern twice length=4\n"
        "  play hit at=0 times=2 transpose=2\n"
        "end\n"
        "play twice at=8 transpose=1 on=b\n");
    ASSERT_EQ(score.notes.size(), 4u);
    // Notes keep the order of the source and are not sorted by time: the kit note of the same
    // repeat starts earlier, at beat 8, but comes second.
    EXPECT_DOUBLE_EQ(score.notes[0].beat, 8.5);
    EXPECT_EQ(score.notes[0].key, 63);  // C4 + 2 + 1
    EXPECT_DOUBLE_EQ(score.notes[2].beat, 10.5);
    for (const auto& note : score.notes) EXPECT_EQ(note.instrument, 1);  // all moved onto b
    // The last note starts at 10.5 and is one beat long, so the 16 comes from the length
    // statement.
    EXPECT_DOUBLE_EQ(score.EndBeat(), 16);
    EXPECT_EQ(score.instruments[2].channel, 9);  // percussion keeps its channel
    EXPECT_EQ(score.instruments[1].channel, 1);
}

TEST(ScoreTones, NoteNamesBecomeFrequenciesAndFollowTranspose) {
    // The transpose of 12 doubles both ends of the sweep, the one written as a note and the one
    // written in hertz: 440 becomes 880 and 1000 becomes 2000.
    Score score = Parse(
        "pattern p length=1\n"
        "  tone at=0 dur=0.5 wave=noise from=A4 to=1000 gain=0.2\n"
        "end\n"
        "play p at=1 transpose=12\n");
    ASSERT_EQ(score.tones.size(), 1u);
    EXPECT_NEAR(score.tones[0].fromHz, 880.0, 1e-9);
    EXPECT_NEAR(score.tones[0].toHz, 2000.0, 1e-9);
    EXPECT_EQ(score.tones[0].wave, sndgen::Wave::Noise);
    EXPECT_DOUBLE_EQ(score.tones[0].beat, 1);
}

TEST(ScoreErrors, EveryBrokenLineIsNamedByFileAndLine) {
    // The cases lean on these two lines: piano must already exist for the "defined twice" case and
    // for the notes lines that fail on something else.
    const std::string head = "tempo 120\ninstrument piano program=0\n";  // lines 1 and 2
    // The message needs to contain says, not equal it. A case of several lines can put the
    // position into says, as the ones with "song.txt:4:" do for the second line they add.
    struct Case {
        std::string line3;
        std::string says;
    } cases[] = {
        {"notes piano at=0 C4:1 Q4:1", "bad note 'Q4:1'"},
        {"notes piano at=0 C4:0", "bad length"},
        {"notes piano at=0 C4:1!200", "bad velocity"},
        {"notes piano C4:1", "missing option at="},
        {"notes organ at=0 C4:1", "unknown instrument 'organ'"},
        {"notes piano at=0 volume=3 C4:1", "unknown option 'volume'"},
        {"notes piano at=x C4:1", "is not a number"},
        {"notes piano at=0", "has no notes"},
        {"notes piano at=0 C9:1 transpose=1", "unknown option 'transpose'"},
        {"tempo", "takes exactly one value"},
        {"tempo 1000", "out of range"},
        {"format 8000 1", "rate must be"},
        {"instrument piano program=1", "defined twice"},
        {"instrument organ program=300", "outside 0 to 127"},
        {"tone at=0 dur=1 wave=buzz from=440", "unknown wave 'buzz'"},
        {"tone at=0 dur=1 from=5", "neither"},
        {"play chorus at=0", "unknown pattern 'chorus'"},
        {"end", "'end' without a pattern"},
        {"pattern p length=4\ntempo 90\nend",
         "song.txt:4: 'tempo' is not allowed inside a pattern"},
        {"pattern p length=4\nlouder\nend", "song.txt:4: unknown statement 'louder'"},
        {"pattern p length=4\nplay p at=0\nend\nplay p at=0", "plays itself"},
        {"louder please", "unknown statement 'louder'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line3);
        // A case that is accepted is recorded without leaving the loop, so the remaining cases
        // still run. An exception of another type is not caught here and fails the test.
        try {
            Parse(head + c.line3 + "\n");
            ADD_FAILURE() << "accepted";
        } catch (const SourceError& e) {
            std::string message = e.what();
            // rfind with position 0 looks at the start of the text alone, so this is a prefix
            // check.
            EXPECT_EQ(message.rfind("song.txt:", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            // Single-line cases must point at line 3; the pattern cases at their own line.
            if (c.line3.find('\n') == std::string::npos) {
                EXPECT_EQ(message.rfind("song.txt:3:", 0), 0u) << message;
            }
        }
    }
}

TEST(ScoreErrors, UnclosedPatternPointsAtItsOpeningLine) {
    try {
        Parse("tempo 100\n\npattern verse length=8\n  tone at=0 dur=1 from=440\n");
        FAIL() << "accepted";
    } catch (const SourceError& e) {
        EXPECT_STREQ(e.what(), "song.txt:3: pattern 'verse' has no 'end'");
    }
}

TEST(ScoreErrors, PatternBodyErrorsNameTheBodyLine) {
    try {
        Parse("pattern p length=1\n  notes nobody at=0 C4:1\nend\nplay p at=0\n");
        FAIL() << "accepted";
    } catch (const SourceError& e) {
        EXPECT_STREQ(e.what(), "song.txt:2: unknown instrument 'nobody'");
    }
}

TEST(ScoreErrors, SharpsAreNotComments) {
    // The # in F#4 follows a letter directly and is part of the note, while the one after the
    // space starts a comment that hides C4:1. One note remains, with key 60 + 6.
    Score score = Parse("instrument p program=0\nnotes p at=0 F#4:1 # a comment C4:1\n");
    ASSERT_EQ(score.notes.size(), 1u);
    EXPECT_EQ(score.notes[0].key, 66);
}
