// The voice word list reader: per-clip settings, kana text kept whole, broken lines named.
#include "voice_list.h"

#include <gtest/gtest.h>

#include <sstream>

using sndgen::ParseVoiceList;
using sndgen::SourceError;
using sndgen::VoiceList;

namespace {

// The reader is given the name "words.txt", which the expected messages below start with.
VoiceList Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseVoiceList("words.txt", in);
}

}  // namespace

TEST(VoiceList, ReadsTheVoiceAndEachClipsOwnSettingsAndWords) {
    // Settings are taken from the front of a clip line and what follows is the text. Blanks around
    // the text are dropped, but the one inside "ちがう よ！" stays.
    VoiceList list = Parse(
        "# a comment\n"
        "voice ja+f4 rate=150 pitch=75 range=80\n"
        "clip te_00 rate=110 て！\n"
        "clip te_05   ちがう よ！  \n"
        "clip A_02 pitch=20 Great A!\n");
    EXPECT_EQ(list.voice, "ja+f4");
    EXPECT_EQ(list.rate, 150);
    EXPECT_EQ(list.pitch, 75);
    EXPECT_EQ(list.range, 80);
    ASSERT_EQ(list.clips.size(), 3u);
    EXPECT_EQ(list.clips[0].name, "te_00");
    EXPECT_EQ(list.clips[0].rate, 110);
    // A clip without its own setting does not receive the list's value of 75; it keeps a mark for
    // "not given". The mark is -1 for pitch and 0 for rate.
    EXPECT_EQ(list.clips[0].pitch, -1);
    EXPECT_EQ(list.clips[0].text, "て！");
    EXPECT_EQ(list.clips[1].text, "ちがう よ！");
    EXPECT_EQ(list.clips[1].rate, 0);
    EXPECT_EQ(list.clips[2].pitch, 20);
    EXPECT_EQ(list.clips[2].text, "Great A!");
    EXPECT_EQ(list.clips[2].line, 5);
}

TEST(VoiceList, BrokenLinesAreNamedByFileAndLine) {
    // Each text breaks one rule. The last has no voice line at all, which shows only at the end of
    // the input, so the error names the last line, 2.
    struct Case {
        std::string text;
        std::string says;
    } cases[] = {
        {"voice en+f3\nclip A_00 rate=fast A!\n", "words.txt:2: option rate='fast'"},
        {"voice en+f3\nclip A_00 rate=20 A!\n", "words.txt:2: rate must be 80 to 450"},
        {"voice en+f3\nclip A_00\n", "words.txt:2: clip has no words"},
        {"voice en+f3\nclip A_00 A!\nclip A_00 Ay!\n", "words.txt:3: clip 'A_00' listed twice"},
        {"clip A_00 A!\n", "words.txt:1: 'voice' must come first"},
        {"voice en+f3 speed=3\n", "words.txt:1: unknown option 'speed'"},
        {"voice en+f3\nsay A_00 A!\n", "words.txt:2: unknown statement 'say'"},
        {"\n# nothing\n", "words.txt:2: no 'voice' line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const SourceError& e) {
            // The message has to start with says, so an expected text may stop early, as the one
            // for rate='fast' does.
            EXPECT_EQ(std::string(e.what()).rfind(c.says, 0), 0u) << e.what();
        }
    }
}
