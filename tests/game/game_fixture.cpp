/*
 * Drives one game session per test by stepping frames and reading back what the run left behind.
 * SetUp fills the options and Launch builds a session from them, so a test that needs other
 * settings changes them between the two calls. Input is queued on the session and followed by
 * stepped frames, while the component lookups need a launched session. The trace file and the data
 * folder outlast the session, so they can still be read after EndRun, until TearDown deletes the
 * folder.
 */
#include "game_fixture.h"

#include <fstream>

#include "app/value_holder.h"
#include "platform/core/log.h"
#include "platform/input/touch_input.h"
#include "platform/store/preference_store.h"
#include "play/game_manager.h"

void GameFixture::SetUp() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id together keep tests that run at the same time out of each
    // other's folders.
    dir = std::filesystem::temp_directory_path() /
          ("mojitoss_test_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    options.headless = true;
    options.dataDir = (dir / "data").string();
    // SetUp does not create this folder; a test that needs content points contentDir elsewhere
    // before Launch.
    options.contentDir = (dir / "no-content").string();
    options.clock = "2026-12-20T14:05:30";
    options.seed = 7;
    options.dt = 1.0 / 60.0;
    mj::SetLogToStderr(false);
}

void GameFixture::TearDown() {
    session.reset();
    mj::SetLogToStderr(true);
    std::filesystem::remove_all(dir);
}

void GameFixture::Launch() {
    // The old session has to go first: plain assignment would build the new one while the old one
    // still held the same data folder.
    session.reset();
    ++runIndex;
    // Each launch writes its own file, trace1.jsonl and then trace2.jsonl, and tracePath keeps
    // naming the latest one after the session ends.
    options.tracePath = (dir / ("trace" + std::to_string(runIndex) + ".jsonl")).string();
    session = std::make_unique<Session>(options, "mojitoss");
    ASSERT_TRUE(session->Ok());
    session->Boot();
}

void GameFixture::Frames(long n) {
    for (long i = 0; i < n; ++i) session->StepFrame();
}

std::vector<std::string> GameFixture::StateNames(std::initializer_list<GameState> states) {
    std::vector<std::string> names;
    for (GameState s : states) names.push_back(StateName(s));
    return names;
}

bool GameFixture::RunUntilState(GameState state, long limit) {
    // A frame is stepped before the state is looked at, so even a state already reached costs one
    // frame.
    for (long i = 0; i < limit; ++i) {
        session->StepFrame();
        // Between scenes there is no game manager for a frame.
        mj::Object* o = Engine().FindByName("gGameManager");
        CS_GameManager* gm = o ? o->Get<CS_GameManager>() : nullptr;
        if (gm && gm->InState(state)) return true;
    }
    return false;
}

void GameFixture::EndRun() {
    session.reset();
}

glm::vec2 GameFixture::LogicalToPixels(float lx, float ly) {
    auto& vh = ValueHolder();
    // Pixel y counts from the bottom: with a height of 1920, no offset and a scale of 2, logical y
    // 100 becomes 1920 - 200 = 1720.
    return {vh.offsetX + lx * vh.Hi_w,
            float(Engine().ScreenHeight()) - (vh.offsetY + ly * vh.Hi_h)};
}

void GameFixture::Tap(float lx, float ly) {
    glm::vec2 p = LogicalToPixels(lx, ly);
    session->QueueInput(
        [p](mj::TouchInput& in) { in.ScriptDown(mj::TouchInput::MOUSE_TOUCH_ID, p.x, p.y); });
    Frames(1);
    session->QueueInput([](mj::TouchInput& in) { in.ScriptUp(mj::TouchInput::MOUSE_TOUCH_ID); });
    Frames(2);
}

CS_ValueHolder& GameFixture::ValueHolder() {
    mj::Object* o = Engine().FindWithTag("ValueHolder");
    EXPECT_NE(o, nullptr);
    return *o->Get<CS_ValueHolder>();
}

CS_GameManager& GameFixture::GameManager() {
    mj::Object* o = Engine().FindByName("gGameManager");
    EXPECT_NE(o, nullptr);
    return *o->Get<CS_GameManager>();
}

int GameFixture::CountTagged(const std::string& tag) {
    int n = 0;
    Engine().ForEachObject([&](mj::Object& o) {
        if (o.tag == tag) ++n;
    });
    return n;
}

std::vector<nlohmann::json> GameFixture::Trace() {
    std::vector<nlohmann::json> lines;
    // A live session may still hold lines back; after EndRun the file is read as it stands.
    if (session) session->FlushTrace();
    std::ifstream in(options.tracePath);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<nlohmann::json> GameFixture::Events(const std::string& event) {
    std::vector<nlohmann::json> out;
    for (auto& l : Trace())
        if (l.contains("event") && l["event"] == event) out.push_back(l);
    return out;
}

std::unique_ptr<mj::PreferenceStore> GameFixture::OpenStore() {
    return mj::PreferenceStore::Open(dir / "data" / "prefs.sqlite3");
}

void GameFixture::WriteClip(const std::string& resourcePath, double seconds) {
    std::filesystem::path file = dir / "content" / (resourcePath + ".wav");
    std::filesystem::create_directories(file.parent_path());
    options.contentDir = (dir / "content").string();
    const int rate = 8000;
    const int frames = int(seconds * rate);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: half a second is 4000 samples or 8000 data
    // bytes, so 8036 is written.
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    // Ten samples high and ten low make a 400 Hz square wave at 8000 samples a second.
    for (int i = 0; i < frames; ++i) u16(uint16_t(int16_t((i % 20 < 10) ? 8000 : -8000)));
}

std::vector<std::string> GameFixture::Sounds() {
    std::vector<std::string> out;
    for (auto& e : Events("sound"))
        out.push_back(e["channel"].get<std::string>() + " " + e["op"].get<std::string>() + " " +
                      e["clip"].get<std::string>());
    return out;
}

void GameFixture::StartGame(int type, int mode, int difficulty) {
    auto& gm = GameManager();
    gm.pGameType = type;
    gm.pGameMode = mode;
    gm.pGameDifficulty = difficulty;
    // With the hint on, "game_start" would turn into "display_help"; this and the combination must
    // be set before the state, whose entry already uses them.
    ValueHolder().displayHelp = false;
    gm.SetGameState(GameState::GameStart);
}
