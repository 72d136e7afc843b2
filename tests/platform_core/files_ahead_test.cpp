#include "platform/core/files_ahead.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace mj {
namespace {

// A load takes its file's result as soon as that file is done: the work on
// the second file here cannot finish until the first was taken, so a
// taker that waited for the whole batch would never return.
TEST(FilesAhead, AFileIsTakenWithoutWaitingForTheRestOfTheBatch) {
    std::promise<void> firstTaken;
    std::shared_future<void> released = firstTaken.get_future().share();
    FilesAhead<std::string> ahead;
    ahead.Start({"a.png", "b.png"}, [released](const std::filesystem::path& file) {
        if (file == "b.png") released.wait();
        return "worked " + file.string();
    });
    EXPECT_EQ(ahead.Take("a.png"), "worked a.png");
    firstTaken.set_value();
    EXPECT_EQ(ahead.Take("b.png"), "worked b.png");
    ahead.Drop();
}

// Each result is taken once; a file not given, or one dropped, has none,
// and its load does the work itself. A new batch may start after a drop.
TEST(FilesAhead, ResultsAreTakenOnceAndGoWithTheDrop) {
    FilesAhead<int> ahead;
    auto length = [](const std::filesystem::path& file) { return int(file.string().size()); };
    ahead.Start({"ab", "abcd", "abcdef"}, length);
    ahead.Start({"not this batch"}, length);  // one at a time
    EXPECT_EQ(ahead.Take("abcd"), 4);
    EXPECT_EQ(ahead.Take("abcd"), std::nullopt);
    EXPECT_EQ(ahead.Take("never given"), std::nullopt);
    EXPECT_EQ(ahead.Take("not this batch"), std::nullopt);
    ahead.Drop();
    EXPECT_EQ(ahead.Take("ab"), std::nullopt);
    ahead.Start({"xyz"}, length);
    EXPECT_EQ(ahead.Take("xyz"), 3);
    ahead.Drop();
}

}  // namespace
}  // namespace mj
