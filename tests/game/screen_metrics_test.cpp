// Fitting the 640 x 960 logical screen to devices of any shape.
#include "app/value_holder.h"
#include "game_fixture.h"

class ScreenMetricsTest : public GameFixture {};

TEST_F(ScreenMetricsTest, FitsEveryShape) {
    struct Case {
        int w, h, tateyoko;
        float hi, offsetX, offsetY, bottomLine, rightLine;
    };
    const Case cases[] = {
        {1080, 1920, 1, 1.6875f, 0, 150, 1770, 1080},
        {1536, 2048, 2, 2048.0f / 960, 85.3333f, 0, 2048, 1450.6667f},
        {640, 960, 0, 1.0f, 0, 0, 960, 640},
        {1280, 1920, 0, 2.0f, 0, 0, 1920, 1280},
        {2048, 1536, 2, 1.6f, 512, 0, 1536, 1536},
    };
    for (auto& c : cases) {
        options.screenW = c.w;
        options.screenH = c.h;
        Launch();
        auto& vh = ValueHolder();
        EXPECT_EQ(vh.tateyoko, c.tateyoko) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.Hi_w, c.hi, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.Hi_h, c.hi, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.offsetX, c.offsetX, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.offsetY, c.offsetY, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.bottomLine, c.bottomLine, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(vh.rightLine, c.rightLine, 1e-3) << c.w << "x" << c.h;
    }
}

TEST_F(ScreenMetricsTest, ShapeChangeIsNoticedOnceOnTheNextFrame) {
    Launch();
    Frames(3);
    auto count = [&] {
        int n = 0;
        for (auto& l : Events("log")) n += l["text"] == "ASPECT HAS BEEN CHANGED";
        return n;
    };
    EXPECT_EQ(count(), 0);
    Engine().SetScreenSize(1080, 1920);
    Frames(3);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(ValueHolder().tateyoko, 1);
    EXPECT_NEAR(ValueHolder().offsetY, 150, 1e-3);
}
