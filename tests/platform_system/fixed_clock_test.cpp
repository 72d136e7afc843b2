/*
 * Checks FixedClock, which is set from a text moment and moved by Advance, against calendar parts
 * written out by hand. Parse gives an empty result and one log line for text it refuses, so the
 * tests assert the clock before they use it. The expected values run year, month, day, day of the
 * year, hour, minute, second. The same parts must come out under several machine time zones, and
 * SystemClock is checked by sending its parts back through Parse.
 */
#include "platform/system/fixed_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "log_capture.h"
#include "platform/system/system_clock.h"

namespace mj {
namespace {

// Refused text fails the test but still returns a default LocalTime, so the caller's comparison
// goes on without reading an empty optional.
LocalTime At(const char* text) {
    auto clock = FixedClock::Parse(text);
    EXPECT_TRUE(clock) << text;
    return clock ? clock->Now() : LocalTime{};
}

TEST(FixedClockTest, RejectsMalformedAndImpossibleMoments) {
    const char* cases[] = {
        "",
        "2026-01-01",
        "2026-01-01 00:00:00",
        "2026-01-01T00:00:00Z",
        "2026-1-01T00:00:00",
        "2026/01/01T00:00:00",
        "+026-01-01T00:00:00",
        "2026-01-01T0a:00:00",
        "2026-00-10T00:00:00",
        "2026-13-01T00:00:00",
        "2026-01-00T00:00:00",
        "2026-02-30T00:00:00",
        "2025-02-29T00:00:00",  // not a leap year
        "2100-02-29T00:00:00",  // centuries are not, unless divisible by 400
        "2026-04-31T00:00:00",
        "2026-01-01T24:00:00",
        "2026-01-01T23:60:00",
        "2026-01-01T23:59:60",
    };
    for (const char* text : cases) {
        // A new capture for each text keeps the count of one line per refusal exact.
        LogCapture log;
        EXPECT_FALSE(FixedClock::Parse(text)) << text;
        ASSERT_EQ(log.lines.size(), 1u) << text;
        EXPECT_NE(log.lines[0].find(std::string("\"") + text + "\""), std::string::npos)
            << log.lines[0];
    }
}

TEST(FixedClockTest, GivesTheCalendarPartsOfTheMoment) {
    struct Case {
        const char* text;
        LocalTime expected;
    };
    // The fourth number is the day of the year: 29 February 2024 is 31 + 29 = 60, and 20 December
    // 2026 is 365 - 11 = 354. The year 2000 divides by 400 and has 366 days, while 2100 has 365.
    const Case cases[] = {
        {"2026-01-01T00:00:00", {2026, 1, 1, 1, 0, 0, 0}},
        {"2024-12-31T12:00:00", {2024, 12, 31, 366, 12, 0, 0}},
        {"2026-12-31T23:59:59", {2026, 12, 31, 365, 23, 59, 59}},
        {"2026-12-20T14:05:30", {2026, 12, 20, 354, 14, 5, 30}},
        {"2030-02-03T09:07:05", {2030, 2, 3, 34, 9, 7, 5}},
        {"2024-02-29T08:00:00", {2024, 2, 29, 60, 8, 0, 0}},
        {"2000-12-31T00:00:00", {2000, 12, 31, 366, 0, 0, 0}},
        {"2100-12-31T00:00:00", {2100, 12, 31, 365, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(At(c.text), c.expected) << c.text;
}

TEST(FixedClockTest, AdvancingCarriesAcrossDaysAndYears) {
    struct Case {
        const char* start;
        double seconds;
        LocalTime expected;
    };
    // A step may be negative, and less than a whole second leaves the parts unchanged. From 1
    // January 2026, 365 days reach 1 January 2027 and the 366th reaches the 2nd.
    const Case cases[] = {
        {"2026-12-31T23:59:59", 1.0, {2027, 1, 1, 1, 0, 0, 0}},
        {"2024-02-28T23:59:59", 1.0, {2024, 2, 29, 60, 0, 0, 0}},
        {"2023-02-28T23:59:59", 1.0, {2023, 3, 1, 60, 0, 0, 0}},
        {"2024-12-31T23:00:00", 3600.0, {2025, 1, 1, 1, 0, 0, 0}},
        {"2026-06-15T10:00:00", 0.999, {2026, 6, 15, 166, 10, 0, 0}},
        {"2026-01-01T00:00:00", -1.0, {2025, 12, 31, 365, 23, 59, 59}},
        {"2026-01-01T00:00:00", 366 * 86400.0, {2027, 1, 2, 2, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto clock = FixedClock::Parse(c.start);
        ASSERT_TRUE(clock);
        clock->Advance(c.seconds);
        EXPECT_EQ(clock->Now(), c.expected) << c.start << " + " << c.seconds;
    }
}

TEST(FixedClockTest, FractionsOfFramesAddUpToSeconds) {
    auto clock = FixedClock::Parse("2026-12-31T23:59:58");
    ASSERT_TRUE(clock);
    // Seven quarters make 1.75 seconds, so 58 becomes 59; the eighth makes 2.0 and turns the year.
    // A clock that dropped the fraction on each call would stay at 58. A quarter is exact in
    // binary, so rounding plays no part.
    for (int i = 0; i < 7; ++i) clock->Advance(0.25);
    EXPECT_EQ(clock->Now().second, 59);
    clock->Advance(0.25);
    EXPECT_EQ(clock->Now(), (LocalTime{2027, 1, 1, 1, 0, 0, 0}));
}

TEST(FixedClockTest, IgnoresAStepThatIsNotANumber) {
    auto clock = FixedClock::Parse("2026-03-01T12:00:00");
    ASSERT_TRUE(clock);
    LogCapture log;
    // NaN and infinity are each logged once and leave the moment as it was.
    clock->Advance(std::nan(""));
    clock->Advance(HUGE_VAL);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(clock->Now(), (LocalTime{2026, 3, 1, 60, 12, 0, 0}));
}

// Restores TZ after a test that changes the machine's time zone.
class TimeZone {
  public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved = old;
        // The C library rereads TZ on tzset, so the call has to follow the change, both here and
        // in the destructor.
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (saved.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", saved.c_str(), 1);
        }
        tzset();
    }

  private:
    std::string saved;
};

TEST(FixedClockTest, TheMachinesTimeZoneDoesNotMoveIt) {
    // In these POSIX strings the sign is reversed: JST-9 is nine hours ahead of UTC. The last two
    // zones have daylight saving rules, which would shift a clock that went through local time.
    for (const char* zone :
         {"UTC0", "JST-9", "PST8PDT,M3.2.0,M11.1.0", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
        TimeZone tz(zone);
        auto clock = FixedClock::Parse("2026-03-08T02:30:00");  // a spring-forward hour in the US
        ASSERT_TRUE(clock);
        EXPECT_EQ(clock->Now(), (LocalTime{2026, 3, 8, 67, 2, 30, 0})) << zone;
        // Day 67 plus 300 is 367, less the 365 days of 2026 gives day 2 of 2027. The hour stays
        // 02:30 although the zones with daylight saving change their offset on the way.
        clock->Advance(86400.0 * 300);
        EXPECT_EQ(clock->Now(), (LocalTime{2027, 1, 2, 2, 2, 30, 0})) << zone;
    }
}

TEST(SystemClockTest, ItsPartsDescribeOneRealMoment) {
    LocalTime now = SystemClock().Now();
    char text[32];
    // Parse works out the day of the year from the date alone, so equality also proves that
    // SystemClock's own day of the year fits its date.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    EXPECT_EQ(At(text), now);
}

}  // namespace
}  // namespace mj
