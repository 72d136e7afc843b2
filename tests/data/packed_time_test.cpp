// Packed local time stamps.
#include "data/packed_time.h"

#include <gtest/gtest.h>

#include "platform/system/fixed_clock.h"

TEST(PackedTime, Formats) {
    // stamp is two digits of year, three of day of the year, then hour and minute: 26 354 14 05.
    // withSeconds drops the year and adds seconds: 354 14 05 30. day is year and day alone.
    struct Case {
        const char* when;
        int stamp, withSeconds, day;
    };
    const Case cases[] = {
        {"2026-12-20T14:05:30", 263541405, 354140530, 26354},
        {"2026-01-01T00:00:00", 260010000, 1000000, 26001},
        {"2024-12-31T12:00:00", 243661200, 366120000, 24366},
        {"2026-12-31T23:59:59", 263652359, 365235959, 26365},
        {"2030-02-03T09:07:05", 300340907, 34090705, 30034},
    };
    for (auto& c : cases) {
        auto clock = mj::FixedClock::Parse(c.when);
        ASSERT_TRUE(clock) << c.when;
        mj::LocalTime t = clock->Now();
        EXPECT_EQ(PackTimeStamp(t), c.stamp) << c.when;
        EXPECT_EQ(PackTimeStampWithSeconds(t), c.withSeconds) << c.when;
        EXPECT_EQ(PackDayStamp(t), c.day) << c.when;
    }
    auto clock = mj::FixedClock::Parse("2026-12-31T23:59:59");
    // One second later it is day 001 of 27, and the stamp still grows. The form with seconds has
    // no year and would fall from 365235959 to 1000000.
    clock->Advance(1.0);
    EXPECT_EQ(PackTimeStamp(clock->Now()), 270010000);
    EXPECT_GT(PackTimeStamp(clock->Now()), 263652359);
}
