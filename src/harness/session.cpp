#include "harness/session.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "app/value_holder.h"
#include "harness/autoplay.h"
#include "harness/content_manifest.h"
#include "harness/start_list.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/quiet_drivers.h"
#include "platform/core/log.h"
#include "platform/core/run_aside.h"
#include "platform/core/startup_marks.h"
#include "platform/gui/gui.h"
#include "platform/input/input_recorder.h"
#include "platform/input/touch_input.h"
#include "platform/input/touch_script.h"
#include "platform/physics/physics_world.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/redraw_gate.h"
#include "platform/render/render_kinds.h"
#include "platform/render/texture.h"
#include "platform/render/texture_file.h"
#include "platform/render/window.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/store/data_dir.h"
#include "platform/store/data_folder_lock.h"
#include "platform/store/preference_store.h"
#include "platform/system/desktop_services.h"
#include "platform/system/fixed_clock.h"
#include "platform/system/headless_services.h"
#include "platform/system/seeded_random.h"
#include "platform/system/system_clock.h"
#include "platform/system/system_random.h"
#include "play/game_manager.h"
#include "scenes/game_content.h"
#include "screens/menu.h"
#include "services/online_services.h"

namespace {

// Headless runs must give the same trace for the same inputs, so their
// random source is seeded even when no seed is given.
constexpr unsigned long long DEFAULT_HEADLESS_SEED = 1;

TraceWriter::Json PrefValueJson(const mj::PrefValue& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return TraceWriter::Float(*f);
    return std::get<std::string>(v);
}

// The content beside the executable (a build tree), else where an install
// puts it: <prefix>/share/mojitoss/content beside <prefix>/bin.
std::filesystem::path FindContent(const std::filesystem::path& exeDir) {
    std::filesystem::path installed = exeDir.parent_path() / "share" / "mojitoss" / "content";
    std::error_code ec;
    if (!std::filesystem::exists(exeDir / "content" / "manifest", ec) &&
        std::filesystem::exists(installed / "manifest", ec))
        return installed;
    return exeDir / "content";
}

// One line for the player when the game's content is not all there; the
// names are in the log file and in --check-content.
void SayMissingContent(mj::Resources& res) {
    auto read = ReadManifest(res.ContentRoot() / "manifest");
    if (std::get_if<ManifestError>(&read)) {
        mj::Log("content: no game content at " + res.ContentRoot().string() +
                " (give its folder with --content)");
        return;
    }
    int missing = 0;
    for (auto& e : std::get<std::vector<ManifestEntry>>(read)) {
        if (res.Resolve(ResourceKindOf(e.kind), e.path)) continue;
        ++missing;
        mj::Log("missing content: " + e.kind + " " + e.path);
    }
    if (missing)
        mj::Log("content: " + std::to_string(missing) + " files of the game are missing from " +
                res.ContentRoot().string() + " (--check-content lists them)");
}

}  // namespace

Session::Session(const RunOptions& options, const char* argv0) : options_(options) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    exeDir_ = ec ? std::filesystem::path(argv0).parent_path() : exe.parent_path();
    dataDir_ =
        options_.dataDir.empty() ? mj::DefaultDataDir() : std::filesystem::path(options_.dataDir);
    OpenTrace();
    if (!ok_ || !LoadScript()) {
        ok_ = false;
        return;
    }
    engine_ = std::make_unique<mj::Engine>();
    engine_->SetScreenSize(options_.screenW, options_.screenH);
    std::filesystem::path content = options_.contentDir.empty()
                                        ? FindContent(exeDir_)
                                        : std::filesystem::path(options_.contentDir);
    engine_->GetResources().SetContentRoot(content);
    // A run without sound never decodes, so its clips stay in their files.
    mj::RegisterAudioKinds(engine_->GetResources(),
                           [this] { return audio_ && !audio_->Decodes(); });
    mj::RegisterRenderKinds(engine_->GetResources());
    // Checking the content needs the resource kinds and the templates, no device.
    if (!options_.checkContent) OpenServices();
    RegisterGameContent(*engine_);
    mj::MarkStartup("services open");
}

void Session::SayMissingContentOnce() {
    // A player's run only: it looks at every file of the manifest, which
    // takes 3 to 6 ms, so it waits until the title is shown (or the run
    // ends before that) and is done beside the frames that follow. The
    // resources' kinds and root, and the templates, are set before the
    // first scene and only read from then on.
    if (!runLog_ || contentSaid_) return;
    contentSaid_ = true;
    contentCheck_ = mj::RunAside([&resources = engine_->GetResources()] {
        SayMissingContent(resources);
        return true;
    });
}

void Session::ContentSaid() {
    if (!contentCheck_.Valid()) return;
    contentCheck_.Get();
    mj::DrainWorkerLog();
}

Session::~Session() {
    if (engine_) SayMissingContentOnce();  // a run whose window never came
    ContentSaid();
    CS_GameManager::StateObserver() = nullptr;
    // Components leave the physics world, release their sounds and their
    // board answers before the services they used go.
    engine_.reset();
    if (audioOpening_.Valid()) audioOpening_.Get();
    if (savesOpening_.Valid()) savesOpening_.Get();
    // Opened but never taken (no window came): what they said still reaches the log.
    mj::DrainWorkerLog();
    physics_.reset();
    online_.reset();
    audio_.reset();
    if (logSink_) mj::RemoveLogSink(logSink_);
    if (trace_) trace_->Flush();
}

void Session::OutputFailed(const std::string& message) {
    if (!outputFailure_.empty()) return;
    outputFailure_ = message;
    std::fprintf(stderr, "%s\n", message.c_str());
}

void Session::CheckOutputs() {
    if (trace_ && !trace_->Ok())
        OutputFailed("cannot write the trace file " + options_.tracePath + ": " + trace_->Error());
    if (recordFile_ && !*recordFile_)
        OutputFailed("cannot write the recording " + options_.recordPath + ": " + recordError_);
}

void Session::NoteRecordFailure() {
    // The stream keeps no reason; errno still holds the failed write's.
    if (!*recordFile_ && recordError_.empty())
        recordError_ = errno ? std::strerror(errno) : "write failed";
}

int Session::Finish() {
    if (trace_) trace_->Flush();
    if (recordFile_) {
        errno = 0;
        recordFile_->flush();
        NoteRecordFailure();
    }
    CheckOutputs();
    return outputFailure_.empty() ? 0 : 1;
}

void Session::SettleWorkers() {
    // A headless trace is the same for the same inputs: work handed to a
    // worker thread (the analytics start-up) has finished before the next
    // frame starts, so its log lines land at the start of that frame on every
    // run, exactly where work done on the main thread would put them. A
    // windowed run never waits for it.
    if (!options_.headless || !online_ || !online_->analytics) return;
    if (!online_->analytics->Flush(std::chrono::minutes(1)))
        mj::Log("analytics: its worker is still busy after a minute; the trace may differ");
}

void Session::LeaveNow(int status) {
    // Every save is committed (and synced) as it is made, and a flock goes
    // with the process: what is left to finish is the analytics worker's
    // queue and buffered output. The rest (components, the GL driver's
    // threads and memory, the sound device, SQLite's closing checkpoint,
    // which the next open redoes from the WAL) the system takes back at once.
    if (online_ && online_->analytics && !online_->analytics->Flush(std::chrono::seconds(5)))
        mj::Log("analytics: its worker is still busy at exit; its last events may be lost");
    SayMissingContentOnce();
    ContentSaid();
    if (trace_) trace_->Flush();
    runLog_.reset();
    mj::MarkStartup("leaving");
    std::fflush(nullptr);
    std::_Exit(status);
}

void Session::OpenTrace() {
    if (options_.tracePath.empty()) return;
    trace_ = std::make_unique<TraceWriter>(options_.tracePath);
    if (!trace_->Ok()) {
        std::fprintf(stderr, "cannot write the trace file %s: %s\n", options_.tracePath.c_str(),
                     trace_->Error().c_str());
        ok_ = false;
        return;
    }
    logSink_ = mj::AddLogSink([this](std::string_view line) {
        trace_->Event("log", {{"text", std::string(line)}});
    });
}

namespace {

// What of the start list's kinds was loaded so far; pictures and textures
// only when decoded (drawn), since the others wait for later.
StartList LoadedForTheStart(const mj::Resources& resources) {
    auto decoded = [](const mj::Asset& asset) {
        const auto* texture = dynamic_cast<const mj::Texture*>(&asset);
        return texture && texture->IsDecoded();
    };
    StartList list;
    list[mj::AudioClip::KIND] = resources.LoadedPaths(mj::AudioClip::KIND);
    list[mj::Picture::KIND] = resources.LoadedPaths(mj::Picture::KIND, decoded);
    list[mj::Texture::KIND] = resources.LoadedPaths(mj::Texture::KIND, decoded);
    // A model's textures are loaded by their files, not as resources; those
    // its first draws decoded count as textures all the same.
    std::vector<std::string>& textures = list[mj::Texture::KIND];
    for (const char* kind : {mj::Mesh::KIND, "model"})
        resources.ForEachLoaded(kind, [&](const mj::Asset& asset) {
            const auto* mesh = dynamic_cast<const mj::Mesh*>(&asset);
            if (!mesh) return;
            for (const auto& primitive : mesh->Primitives()) {
                const auto& texture = primitive.material.mainTexture;
                if (!texture || !texture->IsDecoded()) continue;
                if (auto path = resources.PathOf(mj::Texture::KIND, texture->File()))
                    textures.push_back(*path);
            }
        });
    std::sort(textures.begin(), textures.end());
    textures.erase(std::unique(textures.begin(), textures.end()), textures.end());
    return list;
}

}  // namespace

void Session::ReadAheadForTheStart() {
    // The files the load and play scenes will need, as far as the last start
    // tells, worked on beside the window's creation.
    startList_ = ReadStartList(StartListFile());
    const mj::Resources& resources = engine_->GetResources();
    mj::AudioClip::CheckAhead(StartFiles(startList_, mj::AudioClip::KIND, resources));
    mj::DecodeTexturesAhead(StartFiles(startList_, mj::Picture::KIND, resources),
                            StartFiles(startList_, mj::Texture::KIND, resources));
}

void Session::KeepStartList() {
    StartList loaded = LoadedForTheStart(engine_->GetResources());
    for (auto it = loaded.begin(); it != loaded.end();)
        it = it->second.empty() ? loaded.erase(it) : std::next(it);
    if (loaded != startList_) WriteStartList(StartListFile(), loaded);
    startList_ = std::move(loaded);
    mj::AudioClip::DropChecksAhead();
    mj::DropTexturesDecodedAhead();
}

void Session::OpenServices() {
    // Clock.
    if (!options_.clock.empty()) {
        auto fixed = mj::FixedClock::Parse(options_.clock);
        if (!fixed) {
            std::fprintf(stderr, "--clock wants YYYY-MM-DDTHH:MM:SS, got: %s\n",
                         options_.clock.c_str());
            ok_ = false;
            return;
        }
        auto owned = std::make_unique<mj::FixedClock>(*fixed);
        fixedClock_ = owned.get();
        clock_ = std::move(owned);
    } else {
        clock_ = std::make_unique<mj::SystemClock>();
    }
    engine_->SetService<mj::Clock>(clock_.get());

    // Random source.
    if (options_.seed || options_.headless)
        random_ = std::make_unique<mj::SeededRandom>(options_.seed.value_or(DEFAULT_HEADLESS_SEED));
    else
        random_ = std::make_unique<mj::SystemRandom>();
    engine_->SetService<mj::RandomSource>(random_.get());

    // App services.
    if (options_.headless)
        app_ = std::make_unique<mj::HeadlessServices>(options_.language == "ja");
    else
        app_ = std::make_unique<mj::DesktopServices>();
    engine_->SetService<mj::AppServices>(app_.get());

    // Preference store.
    // A second copy on the same saves would overwrite the first one's
    // records: it ends here, before it reads or writes anything.
    std::error_code dirError;
    std::filesystem::create_directories(dataDir_, dirError);
    std::string lockWhy;
    if (mj::DataFolderLock::Take(dataDir_, folderLock_, lockWhy) ==
        mj::DataFolderLock::Outcome::HELD_BY_ANOTHER) {
        mj::Log("data folder: " + lockWhy + "; this copy ends without touching its saves");
        ok_ = false;
        return;
    }
    // A windowed run is a player's: the log goes to a file, stderr says only
    // what is wrong for them. Opened once the folder is this copy's, so a
    // second copy never empties the first one's log.
    if (!options_.headless)
        runLog_ = std::make_unique<RunLog>(dataDir_ / "mojitoss.log", options_.verbose);
    // The saves and the local services: SQLite files, which a first start
    // creates and syncs. Like the sound device below, a windowed run opens
    // them beside the window's creation and takes them before the first
    // scene is built; nothing reads or writes them before that.
    auto openSaves = [dir = dataDir_] {
        Saves saves;
        saves.store = mj::PreferenceStore::Open(dir / "prefs.sqlite3");
        saves.online = MakeOnlineServices(dir, true);
        return saves;
    };
    if (options_.headless)
        InstallSaves(openSaves());
    else
        savesOpening_ = mj::RunAside(openSaves);

    // Sound. Opening a device (and finding there is none) takes a while; a
    // windowed run does it beside the window's creation and takes the
    // backend before the first scene is built.
    if (options_.headless) {
        InstallAudio(mj::CreateAudioBackend(true));
    } else {
        if (!options_.verbose) mj::QuietSoundDrivers();
        audioOpening_ = mj::RunAside([] { return mj::CreateAudioBackend(false); });
        ReadAheadForTheStart();
    }
    engine_->Stages().audio = [this](double dt) {
        if (audio_) audio_->Update(dt);
    };
    engine_->Stages().animate = [this](double dt) { mj::AdvanceAnimations(*engine_, dt); };

    // Physics, before any scene: colliders join the world when they are created.
    physics_ = std::make_unique<mj::PhysicsWorld>();
    mj::InstallPhysics(*engine_, *physics_);

    if (options_.autoplay) autoplay_ = std::make_unique<Autoplay>(options_.start);

    // Touches and the GUI they feed.
    input_ = std::make_unique<mj::TouchInput>();
    engine_->SetService<mj::TouchInput>(input_.get());
    gui_ = std::make_unique<mj::Gui>();
    engine_->SetService<mj::Gui>(gui_.get());
    engine_->Stages().input = [this] { ReadInput(); };
    engine_->Stages().guiBegin = [this] {
        gui_->BeginFrame(input_->GuiPointers(engine_->ScreenHeight()));
    };
    engine_->Stages().guiPass = [this] { gui_->BeginPass(); };
    engine_->Stages().guiEnd = [this] { gui_->EndFrame(); };

    CS_GameManager::StateObserver() = [this](const std::string& s) {
        if (trace_) trace_->Event("state", {{"to", s}});
    };
}

Session::Saves::Saves() = default;
Session::Saves::~Saves() = default;
Session::Saves::Saves(Saves&&) noexcept = default;
Session::Saves& Session::Saves::operator=(Saves&&) noexcept = default;

void Session::InstallSaves(Saves saves) {
    store_ = std::move(saves.store);
    online_ = std::move(saves.online);
    online_->RegisterWith(*engine_);
    if (!store_) return;
    engine_->SetService<mj::PreferenceStore>(store_.get());
    if (trace_)
        store_->SetWriteListener([this](std::string_view key, const mj::PrefValue& v) {
            trace_->Event("prefs", {{"key", std::string(key)}, {"value", PrefValueJson(v)}});
        });
}

void Session::InstallAudio(std::unique_ptr<mj::AudioBackend> backend) {
    audio_ = std::move(backend);
    engine_->SetService<mj::AudioBackend>(audio_.get());
    if (!trace_) return;
    audio_->SetAudioRecorder([this](const mj::AudioEvent& e) {
        if (e.op == "listener")
            trace_->Event("listener",
                          {{"volume", TraceWriter::Float(e.volume)}, {"paused", e.paused}});
        else
            trace_->Event("sound", {{"channel", e.source},
                                    {"op", e.op},
                                    {"clip", e.clip},
                                    {"pitch", TraceWriter::Float(e.pitch)},
                                    {"volume", TraceWriter::Float(e.volume)}});
    });
}

bool Session::LoadScript() {
    const std::string& path =
        !options_.replayPath.empty() ? options_.replayPath : options_.scriptPath;
    if (!path.empty()) {
        auto parsed = mj::LoadTouchScript(path);
        if (auto* err = std::get_if<mj::ParseError>(&parsed)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), mj::Describe(*err).c_str());
            return false;
        }
        script_ = std::make_unique<mj::TouchScript>(std::get<mj::TouchScript>(std::move(parsed)));
    }
    if (!options_.recordPath.empty()) {
        recordFile_ = std::make_unique<std::ofstream>(options_.recordPath,
                                                      std::ios::binary | std::ios::trunc);
        if (!*recordFile_) {
            std::fprintf(stderr, "cannot write the recording %s\n", options_.recordPath.c_str());
            return false;
        }
        recorder_ = std::make_unique<mj::InputRecorder>(recordFile_.get());
    }
    return true;
}

void Session::ReadInput() {
    input_->BeginFrame();
    for (auto& feed : pendingInput_) feed(*input_);
    pendingInput_.clear();
    if (script_) {
        // Logical units map to pixels through the screen metrics, as the game sees them.
        mj::Object* o = engine_->FindWithTag("ValueHolder");
        CS_ValueHolder* vh = o ? o->Get<CS_ValueHolder>() : nullptr;
        const float H = float(engine_->ScreenHeight());
        script_->ApplyFrame(int(frame_), *input_, [vh, H](float lx, float ly) {
            float hw = vh ? vh->Hi_w : 1.0f, hh = vh ? vh->Hi_h : 1.0f;
            float ox = vh ? vh->offsetX : 0.0f, oy = vh ? vh->offsetY : 0.0f;
            return glm::vec2(ox + lx * hw, H - (oy + ly * hh));
        });
    }
    // A frame with a finger on the screen is drawn, whatever it changes.
    if (renderer_ && !input_->Touches().empty()) renderer_->DrawNext();
    if (recorder_) {
        errno = 0;
        recorder_->RecordFrame(int(frame_), *input_);
        NoteRecordFailure();
    }
}

std::string Session::GuiDrawListJson() const {
    return gui_ ? gui_->DrawListJson() : "[]";
}

void Session::WriteGuiDumps(long frame) {
    for (auto& d : options_.guiDumps) {
        if (d.frame != frame) continue;
        std::ofstream out(d.file, std::ios::binary | std::ios::trunc);
        out << GuiDrawListJson() << "\n";
        // Closing writes what is still buffered; only then has the dump been written.
        out.close();
        if (out.fail())
            OutputFailed("cannot write the GUI dump " + d.file + ": " + std::strerror(errno));
    }
}

void Session::Boot() {
    if (trace_) {
        TraceWriter::Json start = {
            {"headless", options_.headless},
            {"frames", options_.frames},
            {"dt", options_.dt},
            {"screen", std::to_string(options_.screenW) + "x" + std::to_string(options_.screenH)},
            {"seed",
             options_.seed ? TraceWriter::Json(*options_.seed) : TraceWriter::Json(nullptr)},
            {"clock", options_.clock},
            {"script", options_.scriptPath},
            {"replay", options_.replayPath},
            {"start", options_.start ? std::to_string(options_.start->type) + ":" +
                                           std::to_string(options_.start->mode) + ":" +
                                           std::to_string(options_.start->difficulty)
                                     : std::string()},
            {"language", options_.language},
        };
        trace_->SetFrame(0);
        trace_->Event("start", start);
    }
    engine_->LoadSceneNow(FIRST_SCENE);
    mj::MarkStartup("load scene made");
    SettleWorkers();
    // Frame 0 is the load scene's own frame: it hands over to the play scene,
    // which shows its first frame as frame 1. It takes no time.
    engine_->RunFrame(0.0);
    mj::MarkStartup("play scene made");
    WriteGuiDumps(0);
}

void Session::ApplyStartRequest() {
    if (startApplied_ || !options_.start) return;
    mj::Object* o = engine_->FindByName("gGameManager");
    CS_GameManager* gm = o ? o->Get<CS_GameManager>() : nullptr;
    if (!gm || gm->pGameState != StateName(GameState::TitleRoot)) return;
    startApplied_ = true;
    gm->pGameType = options_.start->type;
    gm->pGameMode = options_.start->mode;
    gm->pGameDifficulty = options_.start->difficulty;
    if (auto* vh = gm->gValueHolder.Get()) vh->displayHelp = false;
    gm->SetGameState(GameState::GameStart);
}

void Session::WriteFrameLine(long frame) {
    if (!trace_) return;
    TraceWriter::Json line = {{"frame", frame}, {"t", engine_->Time().time}};
    mj::Object* o = engine_->FindByName("gGameManager");
    if (CS_GameManager* gm = o ? o->Get<CS_GameManager>() : nullptr) {
        line["state"] = gm->pGameState;
        line["score"] = gm->pScore;
        line["level"] = gm->pLevel;
        line["power"] = TraceWriter::Float(gm->pPower);
        line["moveTimer"] = TraceWriter::Float(gm->pMoveTimer);
        line["gameTimer"] = TraceWriter::Float(gm->pGameTimer);
        line["moji"] = gm->pMojiCount;
    } else {
        line["state"] = nullptr;
    }
    // Asked for, a windowed frame that left the screen as it was says so.
    // Without it a window's lines read as the headless harness writes them,
    // so the browser's trace and a native headless one compare byte by byte.
    if (options_.traceDraws && renderer_ && !renderer_->Drawn()) line["drawn"] = false;
    trace_->Line(line);
}

void Session::AfterFrame(long frame) {
    WriteGuiDumps(frame);
    ApplyStartRequest();
    WriteFrameLine(frame);
    CheckOutputs();
}

void Session::StepFrame() {
    if (autoplay_)
        autoplay_->BeforeFrame(*engine_, [this](auto feed) { QueueInput(std::move(feed)); });
    ++frame_;
    if (trace_) trace_->SetFrame(frame_);
    SettleWorkers();
    engine_->RunFrame(options_.dt);
    if (fixedClock_) fixedClock_->Advance(options_.dt);
    AfterFrame(frame_);
}

int Session::RunHeadless() {
    Boot();
    while (frame_ < options_.frames && !app_->QuitRequested() && outputFailure_.empty())
        StepFrame();
    return Finish();
}

int Session::CheckContent() {
    auto& res = engine_->GetResources();
    auto read = ReadManifest(res.ContentRoot() / "manifest");
    if (auto* err = std::get_if<ManifestError>(&read)) {
        std::fprintf(stderr, "%s\n", err->message.c_str());
        return 2;
    }
    int missing = 0;
    for (auto& e : std::get<std::vector<ManifestEntry>>(read)) {
        bool ok = res.Resolve(ResourceKindOf(e.kind), e.path).has_value();
        if (!ok) ++missing;
        std::printf("%s %s %s\n", ok ? "ok" : "missing", e.kind.c_str(), e.path.c_str());
    }
    std::fflush(stdout);
    return missing ? 1 : 0;
}

CS_Menu* Session::FindMenu() {
    mj::Object* o = engine_ ? engine_->FindWithTag("Menu") : nullptr;
    return o ? o->Get<CS_Menu>() : nullptr;
}
