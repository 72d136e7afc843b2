/*
 * Runs EventFileAnalytics against a real file in a temporary folder and reads that file back as
 * text lines. The work is done on a worker thread, so each test calls Flush, or destroys the
 * service, before it looks at the file or at what a callback stored. The cases are appending
 * across two service objects, a file whose last line was cut short, and a folder that cannot be
 * made. UnavailableAnalytics is checked for its fixed answer.
 */
#include "platform/system/event_file_analytics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "platform/system/unavailable_analytics.h"
#include "temp_dir.h"

namespace mj {
namespace {

namespace fs = std::filesystem;

// Waits for the worker, not for the clock: this only bounds a hang.
constexpr std::chrono::seconds FLUSH_LIMIT(30);

class EventFileAnalyticsTest : public ::testing::Test {
  protected:
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // The whole line must match, with any digits for the time. The name goes into the pattern
    // unescaped, so a backslash in the file needs two in the name: \\"name\\" in the pattern
    // matches \"name\" in the file.
    static bool IsEvent(const std::string& line, const std::string& name) {
        return std::regex_match(line,
                                std::regex("\\{\"event\":\"" + name + "\",\"time\":[0-9]+\\}"));
    }

    // Runs the check to its end; gives the status and whether it came on another thread.
    static std::pair<AnalyticsStatus, bool> Check(AnalyticsService& service) {
        std::optional<AnalyticsStatus> status;
        std::thread::id ranOn;
        // The callback writes to locals by reference from the worker, so both are read only after
        // Flush has waited for it.
        service.CheckAndFixDependencies([&](AnalyticsStatus s) {
            status = s;
            ranOn = std::this_thread::get_id();
        });
        EXPECT_TRUE(service.Flush(FLUSH_LIMIT));
        EXPECT_TRUE(status);
        return {status.value_or(AnalyticsStatus::Other), ranOn != std::this_thread::get_id()};
    }

    TempDir temp{"mojitoss_events"};
    // Members are initialized in declaration order: temp must come before dir, and dir before
    // file.
    fs::path dir = temp.path;
    fs::path file = dir / "data" / ANALYTICS_FILE_NAME;  // the folder is made by the check
};

TEST_F(EventFileAnalyticsTest, EventsAreAppendedOneLineEachAcrossRuns) {
    {
        EventFileAnalytics service(file);
        auto [status, onWorker] = Check(service);
        EXPECT_EQ(status, AnalyticsStatus::Available);
        EXPECT_TRUE(onWorker);
        service.DefaultInstance();
        service.LogEvent(ANALYTICS_EVENT_APP_OPEN);
        // Unescaped, the newline would split this event over two lines and the count of three
        // below would fail.
        service.LogEvent("odd \"name\"\n");
    }  // the destructor finishes the queue
    {
        EventFileAnalytics service(file);
        service.LogEvent(ANALYTICS_EVENT_APP_OPEN);
        ASSERT_TRUE(service.Flush(FLUSH_LIMIT));
    }
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(IsEvent(lines[0], "app_open")) << lines[0];
    EXPECT_TRUE(IsEvent(lines[1], "odd \\\\\"name\\\\\"\\\\u000a")) << lines[1];
    EXPECT_TRUE(IsEvent(lines[2], "app_open")) << lines[2];
}

TEST_F(EventFileAnalyticsTest, ACutShortLastLineIsKeptAndClosed) {
    fs::create_directories(file.parent_path());
    // The first line is complete, the second stops inside a name with no newline. Without a
    // newline added first, the next event would join that tail and the file would hold two lines,
    // not three.
    std::ofstream(file, std::ios::binary) << "{\"event\":\"app_open\",\"time\":1}\n{\"event\":\"ap";
    EventFileAnalytics service(file);
    service.LogEvent(ANALYTICS_EVENT_APP_OPEN);
    ASSERT_TRUE(service.Flush(FLUSH_LIMIT));
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "{\"event\":\"ap");
    EXPECT_TRUE(IsEvent(lines[2], "app_open")) << lines[2];
}

TEST_F(EventFileAnalyticsTest, AnUnwritablePlaceIsReportedAndEventsAreLogged) {
    fs::create_directories(dir);
    // A plain file takes the name of the folder, so the folder cannot be created.
    std::ofstream(dir / "data") << "a file where the folder should be";
    EventFileAnalytics service(file);
    auto [status, onWorker] = Check(service);
    EXPECT_EQ(status, AnalyticsStatus::StorageMissing);
    EXPECT_TRUE(onWorker);

    LogCapture log;
    service.LogEvent(ANALYTICS_EVENT_APP_OPEN);
    ASSERT_TRUE(service.Flush(FLUSH_LIMIT));
    EXPECT_TRUE(log.lines.empty()) << "the worker must not write to the log itself";
    // The worker's message reaches the log sinks only here, on the calling thread.
    DrainWorkerLog();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "analytics: event app_open not recorded: cannot open " + file.string());
}

TEST(UnavailableAnalyticsTest, TheCheckAnswersDisabled) {
    UnavailableAnalytics service;
    std::optional<AnalyticsStatus> status;
    service.CheckAndFixDependencies([&](AnalyticsStatus s) { status = s; });
    EXPECT_TRUE(service.Flush(FLUSH_LIMIT));
    EXPECT_EQ(status, AnalyticsStatus::Disabled);
    EXPECT_STREQ(AnalyticsStatusName(*status), "disabled");
}

}  // namespace
}  // namespace mj
