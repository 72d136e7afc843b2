/*
 * Checks the folder DataDirFrom builds from the two strings it is handed, which lets the cases
 * cover set, unset and odd values without touching the real environment.
 */
#include "platform/store/data_dir.h"

#include <gtest/gtest.h>

namespace mj {
namespace {

struct DirCase {
    const char* xdg;
    const char* home;
    const char* expected;
};

TEST(DataDirTest, FollowsTheXdgRules) {
    // A relative first value is passed over just like null or an empty one, so "relative/dir"
    // gives the path under /home/p.
    const DirCase cases[] = {
        {"/data", "/home/p", "/data/mojitoss"},
        {nullptr, "/home/p", "/home/p/.local/share/mojitoss"},
        {"", "/home/p", "/home/p/.local/share/mojitoss"},
        {"relative/dir", "/home/p", "/home/p/.local/share/mojitoss"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataDirFrom(c.xdg, c.home), std::filesystem::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DataDirTest, WithoutHomeStillEndsInTheGamesFolder) {
    // With both values null no exact path is promised, so only its shape is checked.
    auto dir = DataDirFrom(nullptr, nullptr);
    EXPECT_TRUE(dir.is_absolute());
    EXPECT_EQ(dir.filename(), "mojitoss");
}

}  // namespace
}  // namespace mj
