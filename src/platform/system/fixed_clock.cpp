/*
 * Parses a fixed moment and serves it as a clock that is moved by hand. Parse checks the text's
 * shape, then the ranges of its fields, and turns them into a count of seconds. Advance only adds
 * to elapsed, and Now adds its whole seconds to the start and splits the sum into calendar parts.
 * Both conversions work in UTC, so they undo each other whatever the machine's time zone.
 */
#include "platform/system/fixed_clock.h"

#include <cmath>
#include <ctime>
#include <string>

#include "platform/core/log.h"

namespace mj {
namespace {

constexpr std::string_view SHAPE = "YYYY-MM-DDTHH:MM:SS";

// Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

// Reads the digits at [pos, pos + count) of text; -1 if any is not a digit.
int Digits(std::string_view text, size_t pos, size_t count) {
    // The caller must make sure that text reaches pos + count, as the loop does not check the
    // length.
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<FixedClock> Reject(std::string_view text, const std::string& why) {
    Log("clock: \"" + std::string(text) + "\" is not a valid moment: " + why);
    return std::nullopt;
}

}  // namespace

std::optional<FixedClock> FixedClock::Parse(std::string_view text) {
    // The length is compared first, and a mismatch skips the loop, so text[i] stays in range.
    bool shaped = text.size() == SHAPE.size();
    for (size_t i = 0; shaped && i < SHAPE.size(); ++i) {
        // Letters in SHAPE stand for digits, except T, which must appear as itself, like the
        // dashes and colons.
        bool wantDigit = SHAPE[i] >= 'A' && SHAPE[i] <= 'Z' && SHAPE[i] != 'T';
        bool isDigit = text[i] >= '0' && text[i] <= '9';
        shaped = wantDigit ? isDigit : text[i] == SHAPE[i];
    }
    if (!shaped) return Reject(text, "expected the form " + std::string(SHAPE));

    int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (month < 1 || month > 12) return Reject(text, "there is no month " + std::to_string(month));
    // The month has to be checked before this, since DaysInMonth uses it as an array index. For
    // 2026-02-30 the limit is 28, so the day is refused.
    if (day < 1 || day > DaysInMonth(year, month)) {
        return Reject(text, "month " + std::to_string(month) + " of " + std::to_string(year) +
                                " has no day " + std::to_string(day));
    }
    if (hour > 23 || minute > 59 || second > 59) {
        return Reject(text, "hours run 00-23, minutes and seconds 00-59");
    }

    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return FixedClock(static_cast<int64_t>(timegm(&tm)));
}

LocalTime FixedClock::Now() {
    // floor rather than a plain cast, which rounds towards zero: with elapsed at -0.25 the clock
    // must show the second before the start, not the start itself.
    std::time_t t =
        static_cast<std::time_t>(startSeconds + static_cast<int64_t>(std::floor(elapsed)));
    std::tm tm{};
    gmtime_r(&t, &tm);
    return LocalTimeFromTm(tm);
}

void FixedClock::Advance(double seconds) {
    // A NaN or infinity added to elapsed would stay there for good, and converting it to an
    // integer in Now is undefined.
    if (!std::isfinite(seconds)) {
        Log("clock: ignoring a step of " + std::to_string(seconds) + " seconds");
        return;
    }
    elapsed += seconds;
}

}  // namespace mj
