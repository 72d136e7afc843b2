#include "platform/render/visible_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace mj {

void PrintTo(const TexelRect& r, std::ostream* out) {
    *out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace {

// A small picture drawn as text, top row first as it looks: '.' is a fully
// transparent texel (with a colour of its own, which must not matter), '#'
// an opaque one and '1' one whose alpha is 1 of 255. The gaps cut at are
// four texels or more.
struct Sketch {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // bottom row first, as texture.h
};

Sketch Draw(const std::vector<std::string>& rows) {
    Sketch s;
    s.height = int(rows.size());
    s.width = rows.empty() ? 0 : int(rows[0].size());
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        for (char c : *row) {
            const uint8_t a = c == '#' ? 255 : c == '1' ? 1 : 0;
            s.rgba.insert(s.rgba.end(), {200, 100, 50, a});
        }
    return s;
}

TEST(VisibleAreaTest, VisiblePiecesHoldTheShowingTexelsAndOneRound) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<TexelRect> want;  // from the bottom-left
    };
    const Case cases[] = {
        {"no border", {"##", "##"}, {{0, 0, 2, 2}}},
        {"all transparent", {"...", "..."}, {}},
        {"one opaque texel", {"#"}, {{0, 0, 1, 1}}},
        {"one transparent texel", {"."}, {}},
        {"transparent on the left", {"...##", "...##"}, {{2, 0, 3, 2}}},
        {"transparent on the right", {"##...", "##..."}, {{0, 0, 3, 2}}},
        {"transparent at the bottom", {"##", "##", "##", "..", "..", ".."}, {{0, 2, 2, 4}}},
        {"transparent on top", {"..", "..", "..", "##", "##"}, {{0, 0, 2, 3}}},
        {"a border all round",
         {"......", "......", "..#...", "...#..", "......", "......"},
         {{1, 1, 4, 4}}},
        {"a border one texel wide is kept", {"...", ".#.", "..."}, {{0, 0, 3, 3}}},
        {"alpha just above zero at the edge", {"1....", ".....", "...#."}, {{0, 0, 5, 3}}},
        {"alpha just above zero alone", {".....", "..1..", "....."}, {{1, 0, 3, 3}}},
        {"a gap too narrow to cut at", {"##", "..", "..", "..", "##"}, {{0, 0, 2, 5}}},
        {"two rows of buttons", {"##", "..", "..", "..", "..", "##"}, {{0, 0, 2, 2}, {0, 4, 2, 2}}},
        {"texels far apart", {"#.....", "......", ".....#"}, {{0, 1, 2, 2}, {4, 0, 2, 2}}},
        {"four corners",
         {"1....#", "......", "......", "......", "......", "#....#"},
         {{0, 0, 2, 2}, {4, 0, 2, 2}, {0, 4, 2, 2}, {4, 4, 2, 2}}},
    };
    for (const Case& c : cases) {
        const Sketch s = Draw(c.rows);
        EXPECT_EQ(VisiblePieces(s.width, s.height, s.rgba), c.want) << c.what;
    }
}

// However many gaps a picture has, it gets a few pieces that do not
// overlap, and every texel that shows is in one of them.
TEST(VisibleAreaTest, ManyGapsGiveFewPiecesThatCoverAll) {
    std::vector<std::string> rows;
    for (int stripe = 0; stripe < 20; ++stripe) {
        rows.push_back(stripe % 3 ? "..#....#...#" : "#....1......");
        for (int gap = 0; gap < 5; ++gap) rows.push_back("............");
    }
    const Sketch s = Draw(rows);
    const auto pieces = VisiblePieces(s.width, s.height, s.rgba);
    EXPECT_LE(pieces.size(), size_t(MAX_PIECES));
    EXPECT_GT(pieces.size(), 1u);
    const auto inside = [](const TexelRect& r, int x, int y) {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    };
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const int in = int(std::count_if(pieces.begin(), pieces.end(),
                                             [&](const TexelRect& r) { return inside(r, x, y); }));
            EXPECT_LE(in, 1) << x << "," << y;
            if (s.rgba[(size_t(y) * s.width + x) * 4 + 3]) {
                EXPECT_EQ(in, 1) << x << "," << y;
            }
        }
    // The bottom five rows are a gap: the pieces start one row below the stripe.
    EXPECT_EQ(Enclosing(pieces), (TexelRect{0, 4, 12, s.height - 4}));
}

TEST(VisibleAreaTest, PixelsThatDoNotMatchTheSizeAreAllKept) {
    const Sketch s = Draw({"....", ".#.."});
    EXPECT_EQ(VisiblePieces(5, 2, s.rgba), (std::vector<TexelRect>{{0, 0, 5, 2}}));
    EXPECT_EQ(VisiblePieces(4, 2, {}), (std::vector<TexelRect>{{0, 0, 4, 2}}));
    EXPECT_TRUE(VisiblePieces(0, 0, {}).empty());
}

// A picture of 10 × 10 texels with texels 2..7 showing each way, drawn over
// a rect of 100 × 100 pixels at (50, 20): 10 pixels a texel.
TEST(VisibleAreaTest, VisiblePartOnTheScreen) {
    const glm::ivec2 size{10, 10};
    const PixelRect rect{50, 20, 100, 100};
    const glm::vec4 whole{0, 0, 1, 1};
    struct Case {
        const char* what;
        PixelRect rect;
        glm::vec4 uv;
        TexelRect visible;
        std::optional<PixelRect> want;
    };
    const Case cases[] = {
        {"the middle", rect, whole, {2, 2, 6, 6}, PixelRect{70, 40, 60, 60}},
        {"all of it", rect, whole, {0, 0, 10, 10}, rect},
        {"nothing", rect, whole, {}, std::nullopt},
        // The picture's bottom rows are the rect's bottom: y from the top.
        {"the bottom-left corner", rect, whole, {0, 0, 3, 4}, PixelRect{50, 80, 30, 40}},
        {"the top-right corner", rect, whole, {7, 6, 3, 4}, PixelRect{120, 20, 30, 40}},
        // A part of the picture: its left half, stretched over the rect.
        {"the left half", rect, {0, 0, 0.5f, 1}, {2, 2, 6, 6}, PixelRect{90, 40, 60, 60}},
        {"a part beside the visible texels", rect, {0.9f, 0, 1, 1}, {2, 2, 6, 6}, std::nullopt},
        // Past the edge the edge texels repeat: a side that reaches it stays whole.
        {"past a visible edge", rect, {0, 0, 2, 1}, {0, 2, 4, 6}, PixelRect{50, 40, 20, 60}},
        {"past a transparent edge", rect, {0, 0, 2, 1}, {6, 2, 3, 6}, PixelRect{80, 40, 15, 60}},
        {"mirrored", rect, {1, 0, 0, 1}, {2, 2, 3, 6}, PixelRect{100, 40, 30, 60}},
        {"one column stretched, visible",
         rect,
         {0.5f, 0, 0.5f, 1},
         {2, 2, 6, 6},
         PixelRect{50, 40, 100, 60}},
        {"one column stretched, transparent", rect, {0.1f, 0, 0.1f, 1}, {2, 2, 6, 6}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = VisiblePart(c.rect, c.uv, size, c.visible);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
        if (!got) continue;
        EXPECT_NEAR(got->x, c.want->x, 1e-3) << c.what;
        EXPECT_NEAR(got->y, c.want->y, 1e-3) << c.what;
        EXPECT_NEAR(got->w, c.want->w, 1e-3) << c.what;
        EXPECT_NEAR(got->h, c.want->h, 1e-3) << c.what;
    }
}

// What a texture works out for itself: pictures only (a repeating texture
// shows its edges beside each other), known before the pixels go to GL and
// after; the size for layout stays the whole picture's.
TEST(VisibleAreaTest, TexturesKnowTheirVisibleAreaAndKeepTheirSize) {
    const Sketch s = Draw({"....", ".##.", "....", "...."});
    Picture picture(ImageRgba{s.width, s.height, s.rgba});
    EXPECT_EQ(picture.VisibleArea(), (TexelRect{0, 1, 4, 3}));
    EXPECT_FALSE(picture.TakePixels().empty());
    EXPECT_EQ(picture.VisiblePieces(), (std::vector<TexelRect>{{0, 1, 4, 3}}));
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Height(), 4);

    Texture repeating(ImageRgba{s.width, s.height, s.rgba}, Texture::Wrap::Repeat);
    EXPECT_EQ(repeating.VisibleArea(), (TexelRect{0, 0, 4, 4}));
    Picture opaque(ImageRgba{2, 1, std::vector<uint8_t>(8, 255)});
    EXPECT_EQ(opaque.VisibleArea(), (TexelRect{0, 0, 2, 1}));
}

}  // namespace
}  // namespace mj
