// Play-day counting in the value holder, over packed local day stamps.
#include "app/value_holder.h"
#include "game_fixture.h"
#include "platform/store/preference_store.h"
#include "platform/system/fixed_clock.h"

class DayCountTest : public GameFixture {};

TEST_F(DayCountTest, CountsDistinctDaysAndIgnoresAClockSetBack) {
    options.clock = "2026-03-01T10:00:00";
    Launch();
    auto& vh = ValueHolder();
    EXPECT_TRUE(vh.CountPlayDay());
    // 1 March is day 31 + 28 + 1 = 60 of the year 26.
    EXPECT_EQ(vh.lastPlayDate, 26060);
    EXPECT_EQ(vh.dayCount, 1);
    EXPECT_FALSE(vh.CountPlayDay());  // same day
    EXPECT_EQ(vh.dayCount, 1);
    options.clock = "2026-03-02T09:00:00";
    Launch();
    // The launch loads the stored count but does not add the new day; that takes the call to
    // CountPlayDay.
    EXPECT_EQ(ValueHolder().dayCount, 1);
    EXPECT_TRUE(ValueHolder().CountPlayDay());
    EXPECT_EQ(ValueHolder().dayCount, 2);
    // This is day 26058, below the stored 26061. The day differs but is not later, so it neither
    // counts nor replaces the stored one.
    options.clock = "2026-02-27T09:00:00";  // set back
    Launch();
    EXPECT_FALSE(ValueHolder().CountPlayDay());
    EXPECT_EQ(ValueHolder().lastPlayDate, 26061);
}

TEST_F(DayCountTest, OffLineStartOnlyGrows) {
    options.clock = "2026-12-20T14:05:30";
    Launch();
    ValueHolder().OffLineStart();
    EXPECT_EQ(OpenStore()->GetInt("offLineStartTime", 0), 263541405);
    // The stamp for this time would be 263531000, smaller than the stored one, so the later time
    // must survive.
    options.clock = "2026-12-19T10:00:00";
    Launch();
    ValueHolder().OffLineStart();
    EXPECT_EQ(OpenStore()->GetInt("offLineStartTime", 0), 263541405);
    // The log checked here is that of the second launch, where nothing may have been saved.
    bool saved = false;
    for (auto& l : Events("log"))
        saved |= l["text"].get<std::string>().rfind("SAVED TIME:", 0) == 0;
    EXPECT_FALSE(saved);
}
