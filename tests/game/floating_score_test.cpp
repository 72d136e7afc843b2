// Floating scores: the cells of "points x level" in the level's colour,
// centred over the goal's projected point, rising for two seconds of scaled
// time and then gone. A quarter-second frame keeps the ages exact.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "app/gui_depth.h"
#include "app/value_holder.h"
#include "game_fixture.h"
#include "platform/gui/gui.h"
#include "platform/scene/camera.h"
#include "play/game_manager.h"
#include "screens/display.h"
#include "screens/floating_message.h"

namespace {
constexpr float DT = 0.25f;
}

class FloatingScoreTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        options.contentDir = (dir / "content").string();
        for (auto& [name, field] : CS_FloatingMessage::TemplatePictures()) {
            std::filesystem::path file =
                dir / "content" / "GUI" / "common" / (name + std::string(".png"));
            std::filesystem::create_directories(file.parent_path());
            const unsigned char px[4] = {40, 160, 220, 255};
            ASSERT_TRUE(stbi_write_png(file.c_str(), 1, 1, 4, px, 4));
        }
        options.dt = DT;
        options.screenW = 1080;
        options.screenH = 1920;
        Launch();
        Frames(2);
    }

    struct Row {
        std::string text;  // "10x5"
        std::string set;   // "pu"
        mj::Rect bounds;   // GUI pixels
    };
    // The floating numbers drawn in the last frame, left to right, one per score.
    std::vector<Row> Rows() {
        std::vector<const mj::DrawItem*> cells;
        const std::string prefix = "GUI/common/num_32x32_";
        for (auto& item : Engine().GetService<mj::Gui>()->DrawList())
            if (item.depth == gui_depth::FLOATING_SCORE && item.path.rfind(prefix, 0) == 0)
                cells.push_back(&item);
        std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) {
            return a->rect.y != b->rect.y ? a->rect.y < b->rect.y : a->rect.x < b->rect.x;
        });
        std::vector<Row> rows;
        for (auto* c : cells) {
            const std::string rest = c->path.substr(prefix.size());  // "pu_x"
            const std::string set = rest.substr(0, rest.rfind('_'));
            const std::string glyph = rest.substr(rest.rfind('_') + 1);
            // A cell continues the row it touches.
            if (rows.empty() || std::abs(rows.back().bounds.y - c->rect.y) > 0.5f ||
                std::abs(rows.back().bounds.x + rows.back().bounds.w - c->rect.x) > 0.5f)
                rows.push_back({"", set, {c->rect.x, c->rect.y, 0, c->rect.h}});
            rows.back().text += glyph;
            rows.back().bounds.w += c->rect.w;
            if (rows.back().set != set) rows.back().set = "mixed";
        }
        return rows;
    }
    glm::vec3 Projected(glm::vec3 world) {
        return Engine().FindWithTag("MainCamera")->Get<mj::Camera>()->WorldToScreenPoint(world);
    }
    int Messages() {
        int n = 0;
        Engine().ForEachObject([&](mj::Object& o) { n += o.Get<CS_FloatingMessage>() != nullptr; });
        return n;
    }
    CS_Display& Display() { return *GameManager().gDisplay; }
};

TEST_F(FloatingScoreTest, CellsAndColourFollowPointsAndLevel) {
    struct Case {
        int points, level;
        const char* text;
        const char* set;
        int cells;
    };
    const Case cases[] = {
        {0, 1, "0x1", "b", 3},   {7, 2, "7x2", "g", 3},    {3, 3, "3x3", "y", 3},
        {12, 4, "12x4", "r", 4}, {10, 5, "10x5", "pu", 4},
    };
    const auto& vh = ValueHolder();
    const glm::vec3 goal(0.0f, 0.0f, 7.6f);
    for (auto& c : cases) {
        // Projected once, as the camera stands when the score appears.
        const glm::vec3 anchor = Projected(goal + glm::vec3(0, 1, 0));
        Display().FloatingScore(c.points, c.level, goal, c.level);
        Frames(1);
        auto rows = Rows();
        ASSERT_EQ(rows.size(), 1u) << c.text;
        EXPECT_EQ(rows[0].text, c.text);
        EXPECT_EQ(rows[0].set, c.set);
        EXPECT_FLOAT_EQ(rows[0].bounds.w, 32.0f * c.cells * vh.Hi_w);
        EXPECT_FLOAT_EQ(rows[0].bounds.h, 32.0f * vh.Hi_h);
        // Centred over the point one unit above the goal; its bottom edge
        // there, risen by one frame.
        const float bottom = float(Engine().ScreenHeight()) - (anchor.y + DT * 200.0f * vh.Hi_h);
        EXPECT_NEAR(rows[0].bounds.x + rows[0].bounds.w / 2, anchor.x, 0.01f);
        EXPECT_NEAR(rows[0].bounds.y + rows[0].bounds.h, bottom, 0.01f);
        Frames(9);  // gone before the next case
    }
}

TEST_F(FloatingScoreTest, RisesForTwoSecondsOfScaledTimeThenDestroysItself) {
    const auto& vh = ValueHolder();
    Display().FloatingScore(8, 2, {4.3f, 0.0f, 5.6f}, 2);
    Display().FloatingScore(5, 1, {-4.3f, 0.0f, 5.6f}, 1);
    Frames(1);
    ASSERT_EQ(Rows().size(), 2u);
    const float start = Rows()[0].bounds.y;
    EXPECT_EQ(Messages(), 2);

    // Paused: nothing moves or ages, though it is still drawn.
    Engine().SetTimeScale(0);
    Frames(20);
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_FLOAT_EQ(Rows()[0].bounds.y, start);
    Engine().SetTimeScale(1);

    Frames(7);  // aged 2.0 s: still there, about 400 units up
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_NEAR((start - Rows()[0].bounds.y) / vh.Hi_h, 7 * DT * 200.0f, 0.01f);
    EXPECT_EQ(Messages(), 2);
    Frames(1);  // past 2.0 s
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Messages(), 0);
}
