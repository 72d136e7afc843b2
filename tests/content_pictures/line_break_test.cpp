// Japanese texts of the pictures are written with a space between words; a
// line may break at those spaces only, never inside a word. A Japanese text
// without spaces keeps the shaper's own break points.
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text_box.h"
#include "word_runs.h"

namespace {

using picgen::ByteRun;

struct CairoFixture : ::testing::Test {
    void SetUp() override {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cr = cairo_create(surface);
    }
    void TearDown() override {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

bool IsBreakAfter(const std::string& text, size_t at) {
    if (at == 0) return true;
    if (text[at - 1] == ' ' || text[at - 1] == '\n') return true;
    return at >= 3 && text.compare(at - 3, 3, "\xE3\x80\x80") == 0;
}

}  // namespace

TEST(WordRuns, SplitAtEverySpaceKindAndLineFeed) {
    struct Case {
        std::string text;
        std::vector<ByteRun> runs;
    };
    const Case cases[] = {
        {"", {}},
        {"ならびを", {}},  // no space: the shaper decides
        {"あい うえ", {{0, 6}, {7, 13}}},
        {" あい  う ", {{1, 7}, {9, 12}}},
        {"あ\xE3\x80\x80い", {{0, 3}, {6, 9}}},
        {"あ い\nう", {{0, 3}, {4, 7}, {8, 11}}},
        {"Touch it", {{0, 5}, {6, 8}}},
    };
    for (const Case& c : cases) EXPECT_EQ(picgen::WordRuns(c.text), c.runs) << c.text;
}

using JapaneseLines = CairoFixture;

TEST_F(JapaneseLines, BreakOnlyAtTheSpacesBetweenWords) {
    // Texts of the how-to and letter-order pictures, at widths that need
    // several lines; sizes as the pictures draw them.
    struct Case {
        std::string text;
        double size, width;
    };
    const Case cases[] = {
        {"まんなかの もじに さわって、ぴゅっと なげよう。", 28, 352},
        {"おなじ もじの ゴールに いれてね。ちがう ゴールは ミス！", 24, 352},
        {"はやく いれると たかい てんすう。つづけて レベル アップ！", 28, 352},
        {"「おなじ ならび」の もじの じゅんばんが あたらしく なるよ。スコアは そのままだよ。", 30,
         480},
        {"14しゅるいの あそびかたを ぜんぶ 100かい いじょう あそぶ", 24, 200},
    };
    picgen::TextStyle style;
    style.language = 'j';
    style.bold = false;
    for (const Case& c : cases) {
        std::vector<std::string> lines = picgen::LaidLines(cr, c.text, style, c.size, c.width);
        ASSERT_GT(lines.size(), 1u) << c.text << ": the case should need several lines";
        size_t at = 0;
        for (const std::string& line : lines) {
            EXPECT_TRUE(IsBreakAfter(c.text, at))
                << "a line starts inside a word: \"" << line << "\" of \"" << c.text << "\"";
            at += line.size();
        }
        EXPECT_EQ(at, c.text.size());
    }
}

TEST_F(JapaneseLines, ATextWithoutSpacesStillWraps) {
    picgen::TextStyle style;
    style.language = 'j';
    const std::string text = "まいかいおなじじゅんばんでもじがでるよ";
    std::vector<std::string> lines = picgen::LaidLines(cr, text, style, 30, 200);
    EXPECT_GT(lines.size(), 1u);
}

TEST_F(JapaneseLines, AWordWiderThanTheBoxShrinksTheTextInsteadOfSplitting) {
    picgen::TextStyle style;
    style.language = 'j';
    style.size = 40;
    style.minSize = 4;
    double used = 0;
    // One unbreakable word of 12 kana in a box 120 wide: it fits only small.
    ASSERT_TRUE(
        picgen::DrawTextBox(cr, "あいうえおかきくけこさし す", {0, 0, 120, 200}, style, &used));
    EXPECT_LE(used, 10.0);
    std::vector<std::string> lines =
        picgen::LaidLines(cr, "あいうえおかきくけこさし す", style, used, 120);
    EXPECT_EQ(lines.front(), "あいうえおかきくけこさし ");
}
