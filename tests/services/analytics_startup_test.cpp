/*
 * Checks that creating the start-up object sends one app_open event through whichever analytics
 * service the engine was given. Both tests set the service before instantiating the template. One
 * reads the events back from a real file, the other counts the log lines left by a service that
 * cannot work.
 */
#include "services/analytics_startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/system/event_file_analytics.h"
#include "platform/system/unavailable_analytics.h"
#include "platform_system/log_capture.h"

namespace {

constexpr std::chrono::seconds FLUSH_LIMIT(30);  // bounds a hang; nothing is timed

void CreateStartup(mj::Engine& engine) {
    // A second call on the same engine reuses the template and only adds another instance.
    if (!engine.Templates().Has("Pf/Startup"))
        engine.Templates().Register("Pf/Startup", [](mj::Engine& e) -> mj::Object& {
            mj::Object& o = e.CreateObject("startup");
            o.AddComponent<FirebaseManager_zel2>();
            return o;
        });
    engine.Instantiate(engine.Templates().Find("Pf/Startup"));
}

TEST(AnalyticsStartupTest, EveryCreationRecordsOneAppOpen) {
    auto file = std::filesystem::temp_directory_path() /
                ("mojitoss_startup_" + std::to_string(::getpid())) / mj::ANALYTICS_FILE_NAME;
    std::filesystem::remove_all(file.parent_path());
    mj::LogCapture log;
    {
        // Declared before the engine, which gets a bare pointer to it, so it is destroyed after
        // the engine.
        mj::EventFileAnalytics analytics(file);
        mj::Engine engine;
        engine.SetService<mj::AnalyticsService>(&analytics);
        CreateStartup(engine);
        // The file is read right below, so the event has to be on disk by then.
        ASSERT_TRUE(analytics.Flush(FLUSH_LIMIT));
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("{\"event\":\"app_open\",", 0), 0u) << lines[0];

        CreateStartup(engine);
        ASSERT_TRUE(analytics.Flush(FLUSH_LIMIT));
        engine.RunFrame(1.0 / 60.0);  // writes what the worker logged, if anything
    }
    std::ifstream in(file);
    int lines = 0;
    // Adds 1 per matching line, so one event from each of the two creations gives 2.
    for (std::string l; std::getline(in, l);) lines += l.rfind("{\"event\":\"app_open\",", 0) == 0;
    EXPECT_EQ(lines, 2);
    // The message is evaluated only on failure, when front() has a line to return.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    std::filesystem::remove_all(file.parent_path());
}

TEST(AnalyticsStartupTest, AnUnavailableServiceGivesExactlyOneErrorLine) {
    mj::LogCapture log;
    mj::UnavailableAnalytics analytics;
    mj::Engine engine;
    engine.SetService<mj::AnalyticsService>(&analytics);
    CreateStartup(engine);
    // Several frames, so an error repeated per frame would add lines and break the exact match.
    for (int i = 0; i < 3; ++i) engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "error: could not resolve all dependencies of the analytics "
                             "service: disabled"}));
}

}  // namespace
