/*
 * Writes values through PreferenceStore and reads them back, mostly after closing the store and
 * opening the same path again, so that the file and not memory is what gets tested. The fixture
 * supplies a fresh folder, the store's path in it and the captured log lines. Reads pass a
 * fallback that differs from the expected stored value, which makes a lost key or a changed type
 * show up as the fallback. The later tests cover the write listener and what Open does with
 * missing folders, an empty file and an impossible path.
 */
#include "platform/store/preference_store.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "store_test_support.h"

namespace mj {
namespace {

using PreferenceStoreTest = StoreTest;

TEST_F(PreferenceStoreTest, StringsComeBackExactly) {
    // The string with a zero byte needs its length of 10 spelled out (3 + 1 + 6), since building
    // it from the literal alone would stop at "nul".
    const std::string cases[] = {
        "042",  // would become 42 under numeric affinity
        "",
        "1e3",
        " 7 ",
        "a'; DROP TABLE prefs; --",
        std::string("nul\0inside", 10),
        "0,1,0,1,1,0,0,0,1",
        "\xe3\x83\xa2\xe3\x82\xb8",  // UTF-8 Japanese
    };
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    for (size_t i = 0; i < std::size(cases); ++i) {
        store->SetString("s" + std::to_string(i), cases[i]);
    }
    // Closes the first store before the second one opens on the same file.
    store.reset();
    store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The fallback is not empty, so the stored "" can be told from a missing key.
        EXPECT_EQ(store->GetString("s" + std::to_string(i), "default"), cases[i]) << i;
    }
}

TEST_F(PreferenceStoreTest, IntsAndFloatsKeepEveryBit) {
    const int ints[] = {0, -1, 42, std::numeric_limits<int>::min(),
                        std::numeric_limits<int>::max()};
    // Values that a detour through text or a plain comparison could spoil: negative zero, a
    // fraction that is not exact, the smallest and largest magnitudes, an infinity and a NaN.
    const float floats[] = {0.4f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7fc01234u)};  // a NaN with a payload
    {
        auto store = PreferenceStore::Open(file);
        ASSERT_TRUE(store);
        for (size_t i = 0; i < std::size(ints); ++i)
            store->SetInt("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < std::size(floats); ++i) {
            store->SetFloat("f" + std::to_string(i), floats[i]);
        }
    }
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    for (size_t i = 0; i < std::size(ints); ++i) {
        EXPECT_EQ(store->GetInt("i" + std::to_string(i), 7), ints[i]);
    }
    for (size_t i = 0; i < std::size(floats); ++i) {
        float got = store->GetFloat("f" + std::to_string(i), 7.0f);
        // Compares bits because == would not do: -0.0f equals 0.0f, so a lost sign would pass, and
        // a NaN equals nothing, so a correct one would fail.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(floats[i])) << i;
    }
}

TEST_F(PreferenceStoreTest, MissingOrOtherTypeGivesTheDefault) {
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    store->SetInt("runCount", 3);
    store->SetFloat("soundVolume", 0.25f);
    store->SetString("prize_own", "0,1");

    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->GetInt("absent", 100), 100);
    EXPECT_EQ(store->GetFloat("absent", 0.4f), 0.4f);
    EXPECT_EQ(store->GetString("absent", "none"), "none");

    EXPECT_TRUE(store->HasKey("runCount"));
    // A stored value is not converted to the type asked for: the int 3 does not become 3.0f, and
    // below 0.25f does not become 0, nor is "0,1" parsed as a number.
    EXPECT_EQ(store->GetFloat("runCount", 0.4f), 0.4f);
    EXPECT_EQ(store->GetString("runCount", "x"), "x");
    EXPECT_EQ(store->GetInt("soundVolume", -5), -5);
    EXPECT_EQ(store->GetInt("prize_own", -5), -5);
    EXPECT_EQ(store->GetFloat("prize_own", 1.5f), 1.5f);

    // Keys are exact: no case folding, no trimming.
    EXPECT_EQ(store->GetInt("RunCount", -1), -1);
    EXPECT_EQ(store->GetInt("runCount ", -1), -1);
}

TEST_F(PreferenceStoreTest, ALaterWriteReplacesTheValueAndItsType) {
    {
        auto store = PreferenceStore::Open(file);
        ASSERT_TRUE(store);
        store->SetInt("toggleSound", 1);
        store->SetInt("toggleSound", 2);
        // The same key first holds a string and then an int. Only the int may remain, so after
        // reopening a string read gives its fallback.
        store->SetString("language", "1");
        store->SetInt("language", 0);
    }
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("toggleSound", 1), 2);
    // The fallback 1 matches the text of the replaced string, so only the newer 0 passes.
    EXPECT_EQ(store->GetInt("language", 1), 0);
    EXPECT_EQ(store->GetString("language", "gone"), "gone");
}

TEST_F(PreferenceStoreTest, ListenerHearsEachWriteWithItsValue) {
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    std::vector<std::pair<std::string, PrefValue>> heard;
    // The listener copies the key, because a string_view does not own its characters.
    store->SetWriteListener([&](std::string_view key, const PrefValue& value) {
        heard.emplace_back(std::string(key), value);
        // The value is already readable when the listener runs.
        EXPECT_TRUE(store->HasKey(key));
    });
    store->SetInt("runCount", 1);
    store->SetFloat("soundVolume", 0.4f);
    store->SetString("fixedRandom_0", "0.5");
    std::vector<std::pair<std::string, PrefValue>> expected = {
        {"runCount", 1}, {"soundVolume", 0.4f}, {"fixedRandom_0", std::string("0.5")}};
    // Comparing variants also compares which type they hold, so the order, the keys, the types and
    // the values are all checked here.
    EXPECT_EQ(heard, expected);
}

TEST_F(PreferenceStoreTest, SeveralStringsGoToTheDiskTogether) {
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    // Deliberately out of key order: the listener is expected to hear 0, 1, 2 although the list
    // says 1, 0, 2.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"fixedRandom_1", "b"}, {"fixedRandom_0", "a"}, {"fixedRandom_2", ""}};
    std::vector<std::string> heard;
    store->SetWriteListener([&](std::string_view key, const PrefValue& value) {
        heard.emplace_back(std::string(key) + "=" + std::get<std::string>(value));
        // One transaction: the first one heard finds every other one there too.
        for (const auto& [k, v] : values) EXPECT_TRUE(store->HasKey(k)) << k;
    });
    store->SetStrings(values);
    // An empty list must be harmless, with no listener call and no log line.
    store->SetStrings({});
    EXPECT_EQ(heard,
              (std::vector<std::string>{"fixedRandom_0=a", "fixedRandom_1=b", "fixedRandom_2="}));
    store.reset();
    store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    for (const auto& [k, v] : values) EXPECT_EQ(store->GetString(k, "gone"), v) << k;
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PreferenceStoreTest, CreatesMissingFolders) {
    // Neither "a" nor "b" exists yet, so Open has to create both levels.
    auto deep = dir / "a" / "b" / "prefs.sqlite3";
    auto store = PreferenceStore::Open(deep);
    ASSERT_TRUE(store);
    store->SetInt("svVersion", 100);
    EXPECT_TRUE(std::filesystem::exists(deep));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PreferenceStoreTest, AnEmptyFileBecomesAStoreWithoutBeingMoved) {
    // A file of zero bytes counts as a new store, not as a damaged one that has to be set aside
    // under another name.
    WriteBytes(file, "");
    auto store = PreferenceStore::Open(file);
    ASSERT_TRUE(store);
    store->SetInt("dayCount", 2);
    EXPECT_EQ(store->GetInt("dayCount", 0), 2);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".damaged-1"));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(PreferenceStoreTest, NoPlaceForAStoreGivesNullWithAReason) {
    WriteBytes(dir / "plain_file", "not a folder");
    // The path runs through a regular file, so its folder cannot be made. Here Open gives null,
    // unlike on a full disk, where a usable store comes back. The file in the way must keep its
    // content.
    auto store = PreferenceStore::Open(dir / "plain_file" / "prefs.sqlite3");
    EXPECT_FALSE(store);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("plain_file"), std::string::npos) << logLines[0];
    EXPECT_EQ(ReadBytes(dir / "plain_file"), "not a folder");
}

}  // namespace
}  // namespace mj
