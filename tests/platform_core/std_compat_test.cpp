// The browser build runs the portable forms; natively they must give exactly
// what the standard library gives, or traces and recorded scripts would
// differ between the two builds.
#include "platform/core/std_compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// The reference text: to_chars without a format or precision gives the shortest text that reads
// back as the same float, and 64 characters hold any of those.
std::string StdText(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

TEST(StdCompat, ShortestTextMatchesToCharsOnEdgeValues) {
    // The values sit where the form of the text changes. to_chars takes the shorter of plain and
    // exponent notation, so 100 stays "100" while 1e7 becomes "1e+07". Negative zero must keep its
    // sign, and the largest, smallest and denormal values test the ends of the range.
    const float values[] = {0.0f,
                            -0.0f,
                            1.0f,
                            -1.0f,
                            0.1f,
                            0.5f,
                            2.5f,
                            10.0f,
                            100.0f,
                            1e7f,
                            1.5e7f,
                            123456.7f,
                            1e-4f,
                            1e-5f,
                            1.25e-5f,
                            3.4e38f,
                            640.0f,
                            0.016666668f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float v : values) EXPECT_EQ(mj::ShortestTextPortable(v), StdText(v)) << v;
}

TEST(StdCompat, ShortestTextMatchesToCharsAcrossTheFloats) {
    // A fixed seed gives the same values on every run, so a failure can be repeated. Drawing raw
    // bits, not numbers from a range, reaches all exponents and both signs.
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        const float v = mj::BitCast<float>(bits(rng));
        // Infinities are still compared; only NaN is left out.
        if (std::isnan(v)) continue;
        ASSERT_EQ(mj::ShortestTextPortable(v), StdText(v)) << std::hexfloat << v;
    }
    // And the values a game has: screen coordinates and times.
    for (int i = 0; i < 20000; ++i) {
        // Runs from -500 to about 6900 in steps of 0.37, which has no exact binary form, so many
        // values need several digits.
        const float v = float(i) * 0.37f - 500.0f;
        ASSERT_EQ(mj::ShortestTextPortable(v), StdText(v)) << v;
    }
}

TEST(StdCompat, ParseFloatTakesWhatFromCharsTakes) {
    struct Case {
        const char* text;
        bool reads;
    };
    // The whole text must be a number. "1px", "0x10" and "1e" begin with one but leave characters
    // over, a leading space or plus is refused, and 1e99 and 1e-99 are out of range for a float.
    const Case cases[] = {{"0", true},     {"-0", true},     {"12.5", true},  {"1e3", true},
                          {"1E-3", true},  {".5", true},     {"5.", true},    {"-7.25", true},
                          {"inf", true},   {"3.4e38", true}, {"", false},     {" 1", false},
                          {"+1", false},   {"1 ", false},    {"1px", false},  {"0x10", false},
                          {"abc", false},  {"1e", false},    {"1e99", false}, {"-", false},
                          {"1e-99", false}};
    for (const Case& c : cases) {
        std::string_view s(c.text);
        float expected{};
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), expected);
        const bool stdReads = ec == std::errc() && end == s.data() + s.size();
        // The table is first held against from_chars itself, so a wrong entry is reported as such
        // and not blamed on the parsers below.
        ASSERT_EQ(stdReads, c.reads) << "table disagrees with from_chars on '" << c.text << "'";
        // Both parsers must agree with the table, the one the build picks and the portable one.
        for (auto parse : {mj::ParseFloat, mj::ParseFloatPortable}) {
            const std::optional<float> got = parse(s);
            EXPECT_EQ(got.has_value(), c.reads) << "'" << c.text << "'";
            if (got && c.reads) {
                // Exact equality is meant here: a result one rounding step away would already make
                // two builds differ.
                EXPECT_EQ(*got, expected) << "'" << c.text << "'";
            }
        }
    }
}

TEST(StdCompat, ParseFloatReadsBackEveryShortestText) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 5000; ++i) {
        const float v = mj::BitCast<float>(bits(rng));
        if (!std::isfinite(v)) continue;
        const std::optional<float> back = mj::ParseFloatPortable(mj::ShortestTextPortable(v));
        ASSERT_TRUE(back) << v;
        // Bits are compared because 0 and -0 are equal as floats, and a lost sign would go
        // unnoticed.
        EXPECT_EQ(mj::BitCast<std::uint32_t>(*back), mj::BitCast<std::uint32_t>(v));
    }
}

TEST(StdCompat, SpanOfCoversTheContainer) {
    const std::vector<int> v{1, 2, 3};
    // The same data pointer shows that the span looks into the vector and copies nothing.
    auto s = mj::SpanOf(v);
    EXPECT_EQ(s.data(), v.data());
    EXPECT_EQ(s.size(), 3u);
}

}  // namespace
