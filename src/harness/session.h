#pragma once
// One run of the game: the engine, its services and the harness around it
// (trace, touch script, recording, the --start shortcut). Built from the run
// options; owns everything it makes, torn down in reverse order.
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/frame_pacer.h"
#include "harness/run_log.h"
#include "harness/run_options.h"
#include "harness/start_list.h"
#include "harness/trace_writer.h"
#include "platform/core/engine.h"
#include "platform/core/run_aside.h"

namespace mj {
class Gui;
class TouchInput;
class TouchScript;
class InputRecorder;
class DataFolderLock;
class PreferenceStore;
class Clock;
class FixedClock;
class RandomSource;
class AppServices;
class AudioBackend;
class Window;
class PhysicsWorld;
class RedrawGate;
}  // namespace mj
class CS_Menu;
union SDL_Event;

class Session {
  public:
    Session(const RunOptions& options, const char* argv0);
    ~Session();
    bool Ok() const { return ok_; }

    int RunHeadless();
    // Step by step, for tests: Boot runs frame 0, StepFrame one frame more.
    void Boot();
    void StepFrame();
    long FrameNumber() const { return frame_; }
    // Hands touches to the next frame's input stage (the window's events and
    // tests use this; scripts go through --script).
    void QueueInput(std::function<void(mj::TouchInput&)> feed) {
        pendingInput_.push_back(std::move(feed));
    }
    // The GUI's draw list of the last frame, as --gui-dump writes it.
    std::string GuiDrawListJson() const;
    void FlushTrace() {
        if (trace_) trace_->Flush();
    }
    int RunWindowed();
    // The windowed run in its three steps, for a host that owns the frame
    // loop: OpenWindow once (false: no window, nothing to step), WindowFrame
    // once per frame until it returns false, then CloseWindow.
    bool OpenWindow();
    // True, after one line on stderr naming the ways out, when there is no
    // display to show a window on and no drawing driver was asked for.
    static bool SayIfNoDisplay();
    bool WindowFrame();
    void CloseWindow();
    // Before OpenWindow: the host calls WindowFrame at its own pace (a
    // browser's animation frames, which also stop while the page is
    // hidden), so the loop neither paces itself nor waits while hidden.
    void LetHostPace() { hostPaces_ = true; }
    // Before RunWindowed: once the last frame is done and everything that
    // must outlast the run is on disk, the process ends there, skipping the
    // teardown of the scene, the driver and the libraries (see LeaveNow).
    void LeaveWhenDone() { leaveWhenDone_ = true; }
    // Once the title is shown: keeps the list of what was loaded so far for
    // the next start and lets go of the work done ahead that was not taken.
    void KeepStartList();
    // Once the title is shown: gives the system back the free memory the
    // start's work left between what is still held.
    static void GiveBackTheStartsMemory();
    // Names, in the log, the files of the game's content that are missing:
    // looked for beside the frame loop, said by the next frame (or by
    // ContentSaid).
    void SayMissingContentOnce();
    // The window (or page) went out of sight: sound pauses and no game time
    // passes until ComeBack. A host that stops its own frames calls these.
    void GoToBackground();
    void ComeBack();

    // The window's keys, by what they do (Esc, F11).
    enum class Key { Menu, Fullscreen };
    void PressKey(Key key);
    int CheckContent();

    mj::Engine& GetEngine() { return *engine_; }

  private:
    void OpenTrace();
    void OpenServices();
    // Hands the files the last start loaded before its title to the work
    // done ahead of their load.
    void ReadAheadForTheStart();
    void AfterFrame(long frame);
    void WriteFrameLine(long frame);
    void ApplyStartRequest();
    bool LoadScript();
    void ReadInput();
    void WriteGuiDumps(long frame);
    void WriteScreenshots(long frame);
    // The harness's own files (trace, recording, GUI dumps, screenshots): the
    // first one that cannot be written is named on stderr and ends the run
    // with a failure, so a cut-off output never passes for a whole one.
    void OutputFailed(const std::string& message);
    void CheckOutputs();
    void NoteRecordFailure();
    int Finish();
    void SettleWorkers();
    [[noreturn]] void LeaveNow(int status);
    // Waits for the look for missing content, if one was started, and writes
    // what it found: before the engine (whose resources it reads) goes, and
    // before the log closes.
    void ContentSaid();
    void InstallAudio(std::unique_ptr<mj::AudioBackend> backend);
    struct Saves {
        // Out of line: the members' types are complete in session.cpp only.
        Saves();
        ~Saves();
        Saves(Saves&&) noexcept;
        Saves& operator=(Saves&&) noexcept;
        std::unique_ptr<mj::PreferenceStore> store;
        std::unique_ptr<struct OnlineServices> online;
    };
    void InstallSaves(Saves saves);
    void DrawGui();
    CS_Menu* FindMenu();
    void ReadWindowEvent(const SDL_Event& ev);
    bool PausedInBackground();
    void WaitWhileHidden();
    void KeepWindowPlacement();
    // The run's last log line: how many of its frames were drawn.
    void SayFramesDrawn();
    std::filesystem::path WindowPlacementFile() const;

    RunOptions options_;
    std::filesystem::path exeDir_;
    std::filesystem::path dataDir_;
    std::unique_ptr<RunLog> runLog_;
    bool ok_ = true;
    std::string outputFailure_;
    std::string recordError_;
    std::unique_ptr<TraceWriter> trace_;
    int logSink_ = 0;
    std::unique_ptr<mj::DataFolderLock> folderLock_;
    std::unique_ptr<mj::PreferenceStore> store_;
    std::unique_ptr<mj::Clock> clock_;
    mj::FixedClock* fixedClock_ = nullptr;
    std::unique_ptr<mj::RandomSource> random_;
    std::unique_ptr<mj::AppServices> app_;
    std::unique_ptr<mj::AudioBackend> audio_;
    mj::Aside<std::unique_ptr<mj::AudioBackend>> audioOpening_;
    std::unique_ptr<struct OnlineServices> online_;
    mj::Aside<Saves> savesOpening_;
    // What the last start loaded before its title (start_list.h).
    StartList startList_;
    std::unique_ptr<mj::PhysicsWorld> physics_;
    std::unique_ptr<mj::TouchInput> input_;
    std::unique_ptr<mj::TouchScript> script_;
    std::unique_ptr<std::ofstream> recordFile_;
    std::unique_ptr<mj::InputRecorder> recorder_;
    std::unique_ptr<mj::Gui> gui_;
    std::unique_ptr<class Autoplay> autoplay_;
    // Window events read before the frame, handed to the touches in its input stage.
    std::vector<std::function<void(mj::TouchInput&)>> pendingInput_;
    std::unique_ptr<mj::Window> window_;
    // The window's renderer, behind the gate that skips frames that did not change.
    std::unique_ptr<mj::RedrawGate> renderer_;
    std::unique_ptr<mj::Engine> engine_;
    // What the windowed frames keep between them.
    struct WindowLoop {
        std::function<void()> guiEnd;
        bool quit = false;
        // Set once a benchmark or a test waiting for the first frame is told.
        bool announced = false;
        double runSeconds = 0.0;
        std::uint64_t runStart = 0;
        std::uint64_t last = 0;
        double freq = 1.0;
        FramePacer pacer;
        // Minimised or hidden: the game waits for it to be shown again.
        bool hidden = false;
        // Between GoToBackground and ComeBack; whether the sound was already
        // paused by the game itself, and so stays paused after.
        bool inBackground = false;
        bool soundWasPaused = false;
        // Normal runs keep the window's size and place for the next start.
        bool keepPlacement = false;
    };
    std::unique_ptr<WindowLoop> loop_;
    bool startApplied_ = false;
    bool hostPaces_ = false;
    bool leaveWhenDone_ = false;
    bool contentSaid_ = false;
    mj::Aside<bool> contentCheck_;
    long frame_ = 0;
};
