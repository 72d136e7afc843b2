// The prize ownership string and the fixed random sequences' stored form.
#include <gtest/gtest.h>

#include "data/fixed_random.h"
#include "data/prize_table.h"

TEST(FixedRandom, StepsAndDigits) {
    // A value becomes one of the steps 0 to 999. 1.0 would be step 1000, which needs a fourth
    // digit, so it is held at 999.
    EXPECT_EQ(FixedRandomStep(1.0f), 999);
    EXPECT_EQ(FixedRandomStep(0.0f), 0);
    EXPECT_EQ(FixedRandomStep(0.9999f), 999);
    EXPECT_EQ(FixedRandomStep(0.0421f), 42);
    EXPECT_EQ(EncodeFixedRandom({0, 9, 10, 99, 100, 815}), "000009010099100815");
}

TEST(FixedRandom, DecodesOnlyExactlyThreeHundredDigits) {
    // Six digits and 294 more make 300, which is 100 values of three digits each; a value is its
    // step divided by 1000.
    std::string text = "000999" + std::string(294, '5');
    auto v = DecodeFixedRandom(text);
    ASSERT_TRUE(v);
    EXPECT_FLOAT_EQ((*v)[0], 0.0f);
    EXPECT_FLOAT_EQ((*v)[1], 0.999f);
    EXPECT_FLOAT_EQ((*v)[2], 0.555f);
    // One digit too few, one too many or a single character that is no digit rejects the whole
    // string, with no partial result.
    EXPECT_FALSE(DecodeFixedRandom(text.substr(1)));
    EXPECT_FALSE(DecodeFixedRandom(text + "1"));
    text[10] = 'x';
    EXPECT_FALSE(DecodeFixedRandom(text));
}

TEST(PrizeTable, OwnershipRoundTripsAndToleratesOddStrings) {
    auto table = BuildPrizeTable();
    ASSERT_EQ(table.size(), 36u);
    // The first and the last prize are marked so that a shift by one or a lost end would show.
    table[0].own = table[35].own = 1;
    std::string s = PrizeOwnershipString(table);
    auto again = BuildPrizeTable();
    ApplyPrizeOwnership(again, s);
    for (auto& p : again) EXPECT_EQ(p.own, (p.index == 0 || p.index == 35) ? 1 : 0);

    struct Case {
        const char* stored;
        std::vector<int> owned;
    };
    // The place between underscores is the prize index, so the unreadable x and the empty field
    // before "_1" still use up a place. A field must have the value 1 to own the prize: 01 counts,
    // 2 and -1 do not. Prizes past the end of the string stay unowned.
    const Case cases[] = {
        {"", {}},          {"1", {0}},          {"0_1_2_1", {1, 3}},
        {"1_x_1", {0, 2}}, {"01_1_-1", {0, 1}}, {"_1", {1}},
    };
    for (auto& c : cases) {
        auto t = BuildPrizeTable();
        ApplyPrizeOwnership(t, c.stored);
        std::vector<int> owned;
        for (auto& p : t)
            if (p.own) owned.push_back(p.index);
        EXPECT_EQ(owned, c.owned) << c.stored;
    }
}

TEST(PrizeTable, CategoriesAreContiguous) {
    auto t = BuildPrizeTable();
    // Ownership is stored by position, so moving entries in the table would hand a player's stored
    // prizes to other games.
    EXPECT_EQ(t[7].game, "floppark");
    EXPECT_EQ(t[8].game, "wheelrush");
    EXPECT_EQ(t[14].game, "coinslidejpy");
    EXPECT_EQ(t[22].game, "pawgrabber");
    EXPECT_EQ(t[28].game, "sugarscoop");
    EXPECT_EQ(t[35].value0, 500);
}
