// The generated pictures as the game will load them: every manifest entry is a
// readable 8-bit RGBA PNG, each picture has the shape of the rectangle it is drawn
// in, and button faces cover the centres of the screens' hit areas.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "png_probe.h"

namespace {

struct Entry {
    std::string kind, path;
};

std::vector<Entry> Manifest() {
    std::vector<Entry> out;
    std::ifstream in(PICTURES_MANIFEST);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Entry e;
        words >> e.kind >> e.path;
        out.push_back(e);
    }
    return out;
}

PngProbe Load(const std::string& path) {
    return ProbePng(std::string(PICTURES_CONTENT_DIR) + "/" + path + ".png");
}

TEST(GeneratedPictures, EveryManifestEntryIsAReadableRgbaPngWithoutTimeOrText) {
    auto entries = Manifest();
    ASSERT_FALSE(entries.empty());
    size_t total = 0;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.path);
        EXPECT_TRUE(e.kind == "picture" || e.kind == "texture");
        PngProbe png = Load(e.path);
        ASSERT_TRUE(png.readable);
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.colourType, 6);  // RGBA
        EXPECT_GE(std::min(png.width, png.height), 32);
        EXPECT_LE(std::max(png.width, png.height), 1024);
        for (const std::string& chunk : png.chunks) {
            EXPECT_NE(chunk, "tIME");
            EXPECT_NE(chunk, "tEXt");
        }
        total += ReadBytes(std::string(PICTURES_CONTENT_DIR) + "/" + e.path + ".png").size();
    }
    EXPECT_LE(total, 4u * 1024 * 1024) << "all pictures together";
}

TEST(GeneratedPictures, BothLanguagesHaveTheSameScreenPictures) {
    std::vector<std::string> english, japanese;
    for (const Entry& e : Manifest()) {
        if (e.path.rfind("GUI/e/", 0) == 0 && e.path != "GUI/e/title_logo")
            english.push_back(e.path.substr(6));
        if (e.path.rfind("GUI/j/", 0) == 0 && e.path.rfind("GUI/j/title_logo_", 0) != 0)
            japanese.push_back(e.path.substr(6));
    }
    std::sort(english.begin(), english.end());
    std::sort(japanese.begin(), japanese.end());
    EXPECT_EQ(english, japanese);
    // 19 display pictures besides the title logo, 7 of the menu, 36 descriptions.
    EXPECT_EQ(english.size(), 19u + 7u + 36u);
}

// Logical rectangles the screens draw each picture in; the picture must have the
// same aspect so it is not stretched.
struct Shape {
    const char* path;
    double w, h;
};
const Shape SHAPES[] = {
    {"GUI/e/title_logo", 544, 232},
    {"GUI/j/title_logo_0", 640, 200},
    {"GUI/j/title_logo_1", 576, 232},
    {"GUI/j/title_root", 480, 576},
    {"GUI/e/backToTitle", 240, 112},
    {"GUI/e/select_type", 480, 328},
    {"GUI/j/select_mode", 480, 160},
    {"GUI/e/select_difficulty", 448, 304},
    {"GUI/j/select_timer", 448, 304},
    {"GUI/e/cutIn_tooLate", 576, 336},
    {"GUI/j/result_data", 216, 96},
    {"GUI/e/result_navi", 480, 160},
    {"GUI/j/result_collection", 304, 256},
    {"GUI/e/result_highscore", 304, 256},
    {"GUI/j/collection_title", 192, 64},
    {"GUI/e/col_gameTitle_3", 160, 144},
    {"GUI/j/col_text/col_text_35", 592, 112},
    {"GUI/e/menu", 640, 656},
    {"GUI/j/menu_music", 256, 80},
    {"GUI/e/menu_voice", 256, 80},
    {"GUI/j/popup_howto", 496, 680},
    {"GUI/e/popup_narabi_text", 512, 328},
    {"GUI/j/popup_narabi_btns", 496, 96},
    {"GUI/e/popup_wait_hs", 512, 328},
    {"GUI/common/dspScore", 216, 96},
    {"GUI/common/countdown2", 384, 424},
    {"GUI/common/collection_board", 640, 432},
    {"GUI/common/collection_board_mask", 192, 96},
    {"GUI/common/col_num_sel_q", 64, 64},
    {"GUI/common/num_32x32_or_dot", 32, 32},
    {"GUI/common/popup_board", 576, 762},
    {"GUI/common/popup_thank_btn", 288, 96},
    {"GUI/common/menu_mask_app", 288, 112},
    {"GUI/common/menu_thumb", 112, 112},
    {"GUI/common/bt_menu_snd_off", 112, 112},
    {"Texture/clock_label_1", 4, 1},
    {"Texture/pgage_level", 1, 1},
    {"Texture/clock_digits", 1, 1},
};

TEST(GeneratedPictures, EachPictureHasTheAspectOfItsRectangle) {
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.path);
        PngProbe png = Load(s.path);
        ASSERT_TRUE(png.readable);
        EXPECT_NEAR(double(png.width) / png.height, s.w / s.h, 0.01 * s.w / s.h);
    }
}

// The centre of every hit area shows an opaque face; the space between the title
// menu's rows is left clear, so the rows read as separate buttons.
struct Probe {
    const char* path;
    double logicalWidth;  // of the picture, to turn logical units into pixels
    double x, y;          // a logical point in the picture
    bool opaque;
};
const Probe PROBES[] = {
    {"GUI/e/title_root", 480, 240, 56, true},
    {"GUI/e/title_root", 480, 120, 168, true},
    {"GUI/e/title_root", 480, 360, 168, true},
    {"GUI/e/title_root", 480, 240, 280, true},
    {"GUI/e/title_root", 480, 240, 400, true},
    {"GUI/e/title_root", 480, 240, 512, true},
    {"GUI/e/title_root", 480, 240, 340, false},
    {"GUI/j/select_type", 480, 240, 82, true},
    {"GUI/j/select_type", 480, 240, 246, true},
    {"GUI/e/select_mode", 480, 120, 80, true},
    {"GUI/e/select_mode", 480, 360, 80, true},
    {"GUI/e/select_mode", 480, 240, 80, false},
    {"GUI/j/select_difficulty", 448, 336, 228, true},
    {"GUI/e/result_navi", 480, 120, 80, true},
    {"GUI/e/result_navi", 480, 360, 80, true},
    {"GUI/j/result_collection", 304, 152, 200, true},
    {"GUI/e/popup_narabi_btns", 496, 124, 48, true},
    {"GUI/e/popup_narabi_btns", 496, 372, 48, true},
    {"GUI/j/popup_howto", 496, 140, 632, true},
    {"GUI/j/popup_howto", 496, 388, 632, true},
    {"GUI/j/popup_howto", 496, 280, 632, false},
};

TEST(GeneratedPictures, ButtonFacesSitInTheirHitAreas) {
    for (const Probe& p : PROBES) {
        SCOPED_TRACE(std::string(p.path) + " at " + std::to_string(int(p.x)) + "," +
                     std::to_string(int(p.y)));
        PngProbe png = Load(p.path);
        ASSERT_TRUE(png.readable);
        double scale = png.width / p.logicalWidth;
        unsigned char alpha = png.AlphaAt(int(p.x * scale), int(p.y * scale));
        if (p.opaque) {
            EXPECT_EQ(alpha, 255);
        } else {
            EXPECT_EQ(alpha, 0);
        }
    }
}

}  // namespace
