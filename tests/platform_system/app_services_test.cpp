/*
 * Covers the services a game asks of its platform: the system language, opening web pages, staying
 * awake and quitting. The locale and address rules are tested first as plain functions on tables
 * of strings. The service tests then check that OpenUrl turns away other kinds of address and logs
 * the refusal, with the log captured for the scope of each check.
 */
#include <gtest/gtest.h>

#include "log_capture.h"
#include "platform/system/desktop_services.h"
#include "platform/system/headless_services.h"
#include "platform/system/locale_language.h"
#include "platform/system/web_address.h"

namespace mj {
namespace {

TEST(LocaleLanguageTest, JapaneseOnlyWhenTheLanguageIsJa) {
    struct Case {
        const char* locale;
        bool japanese;
    };
    // The language part must be exactly "ja" in either case, ended by the end of the text or a
    // separator. So "jav_ID" fails although it starts with ja, and "en_JP.UTF-8" fails because
    // only its region is Japanese.
    const Case cases[] = {
        {"ja_JP.UTF-8", true},  {"ja", true},       {"ja-JP", true},        {"JA_jp.eucJP", true},
        {"ja_JP@x", true},      {"ja:en_US", true}, {"en_US.UTF-8", false}, {"C", false},
        {"POSIX", false},       {"", false},        {"jav_ID", false},      {"j", false},
        {"en_JP.UTF-8", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LocaleIsJapanese(c.locale), c.japanese) << c.locale;
}

TEST(LocaleLanguageTest, TheFirstSetVariableDecides) {
    EXPECT_TRUE(EnvironmentLanguageIsJapanese(nullptr, nullptr, "ja_JP.UTF-8"));
    // "C" is set, so it settles the answer as not Japanese and the third value is not consulted.
    // An empty string, as in the next line, counts as unset and passes the choice on.
    EXPECT_FALSE(EnvironmentLanguageIsJapanese("C", nullptr, "ja_JP.UTF-8"));
    EXPECT_TRUE(EnvironmentLanguageIsJapanese("", "ja_JP.UTF-8", "en_US.UTF-8"));
    EXPECT_FALSE(EnvironmentLanguageIsJapanese(nullptr, "en_US.UTF-8", "ja_JP.UTF-8"));
    EXPECT_FALSE(EnvironmentLanguageIsJapanese(nullptr, nullptr, nullptr));
    EXPECT_FALSE(EnvironmentLanguageIsJapanese("", "", ""));
}

TEST(WebAddressTest, OnlyHttpAndHttpsWithAHost) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.com/apps", true},
        {"http://example.com", true},
        {"HTTPS://example.com/a?b=c#d", true},
        {"https://example.com/%20x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"ftp://example.com", false},
        {"/usr/bin/xterm", false},
        {"https:example.com", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"http://?q", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--help", false},
        {" https://example.com", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.accepted) << c.url;
}

TEST(DesktopServicesTest, RefusesAnAddressThatIsNotAWebPage) {
    DesktopServices services;
    // The third address has a proper scheme and host and is refused for its escape byte alone.
    for (const char* url : {"file:///etc/passwd", "sh -c reboot", "https://x/\x1b[2J"}) {
        // A new capture for each address keeps the count at one line per refusal.
        LogCapture log;
        services.OpenUrl(url);
        ASSERT_EQ(log.lines.size(), 1u) << url;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(log.lines[0].rfind("open url refused", 0), 0u) << log.lines[0];
        EXPECT_EQ(log.lines[0].find('\x1b'), std::string::npos) << "control bytes reach the log";
    }
}

TEST(HeadlessServicesTest, RecordsWhatWasAskedAndOpensNothing) {
    HeadlessServices services(true);
    EXPECT_TRUE(services.SystemLanguageIsJapanese());
    EXPECT_FALSE(HeadlessServices(false).SystemLanguageIsJapanese());

    LogCapture log;
    services.OpenUrl("https://example.com/howto");
    services.OpenUrl("file:///home");
    // Only the accepted address is recorded; the refused one leaves just its log line.
    EXPECT_EQ(services.OpenedUrls(), std::vector<std::string>{"https://example.com/howto"});
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "open url: https://example.com/howto");
    EXPECT_EQ(log.lines[1].rfind("open url refused", 0), 0u) << log.lines[1];

    EXPECT_FALSE(services.KeepAwake());
    services.SetKeepAwake(true);
    services.SetRunInBackground(false);
    EXPECT_EQ(services.KeepAwake(), true);
    EXPECT_EQ(services.RunInBackground(), false);

    EXPECT_FALSE(services.QuitRequested());
    // Quit only notes the request here, so the test goes on running and can read it back.
    services.Quit();
    EXPECT_TRUE(services.QuitRequested());
}

}  // namespace
}  // namespace mj
