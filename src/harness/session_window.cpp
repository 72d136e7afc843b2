// The windowed run: a window, its renderer and the frame loop that feeds them.
// The loop is opened, stepped one frame at a time and closed, so a host that
// owns the loop itself (a browser's animation frames) drives the same frames.
#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "harness/autoplay.h"
#include "harness/session.h"
#include "harness/window_placement.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/startup_marks.h"
#include "platform/gui/gui.h"
#include "platform/input/touch_input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/redraw_gate.h"
#include "platform/render/texture.h"
#include "platform/render/window.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/system/app_services.h"
#include "platform/system/desktop_services.h"
#include "platform/system/fixed_clock.h"
#include "screens/menu.h"

void Session::WriteScreenshots(long frame) {
    for (auto& shot : options_.screenshots)
        if (shot.frame == frame && renderer_ && !renderer_->Screenshot(shot.file))
            OutputFailed("cannot write the screenshot " + shot.file);
}

void Session::DrawGui() {
    if (!renderer_) return;
    for (const mj::DrawItem& item : gui_->DrawList()) {
        auto picture = std::dynamic_pointer_cast<mj::Texture>(item.picture);
        if (!picture) continue;
        std::optional<mj::PixelRect> clip;
        if (item.clip) clip = mj::PixelRect{item.clip->x, item.clip->y, item.clip->w, item.clip->h};
        renderer_->DrawPicture(picture, {item.rect.x, item.rect.y, item.rect.w, item.rect.h}, clip,
                               glm::vec4(1.0f));
    }
    renderer_->EndFrame();
}

namespace {

// Said once, on stderr, when there is nowhere to show the window.
constexpr const char* NO_DISPLAY_LINE =
    "mojitoss: no display to show the window on; set DISPLAY (or WAYLAND_DISPLAY), "
    "run with --headless, or with SDL_VIDEODRIVER=offscreen to draw without a screen";

// Without a display SDL falls back to drivers that show nothing; a player
// would wait for a window that never comes. Those drivers are for those who
// ask for them.
bool DisplayExpected() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas is the display
#else
    if (std::getenv("SDL_VIDEODRIVER")) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
#endif
}

bool DriverShowsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

double Seconds(std::uint64_t counter, double freq) {
    return double(counter) / freq;
}

// Frames a second when the swap cannot be relied on to wait: the display's
// own rate when SDL reports one.
double DisplayRate(SDL_Window* window) {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60.0;
}

}  // namespace

std::filesystem::path Session::WindowPlacementFile() const {
    return dataDir_ / "window.txt";
}

bool Session::SayIfNoDisplay() {
    if (DisplayExpected()) return false;
    std::fprintf(stderr, "%s\n", NO_DISPLAY_LINE);
    return true;
}

bool Session::OpenWindow() {
    const bool asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (SayIfNoDisplay()) return false;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "%s (%s)\n", NO_DISPLAY_LINE, SDL_GetError());
        return false;
    }
    if (!asked && DriverShowsNothing(SDL_GetCurrentVideoDriver())) {
        std::fprintf(stderr, "%s\n", NO_DISPLAY_LINE);
        return false;
    }
    // A counted run (screenshots, automation) wants every frame at once.
    const bool counted = options_.frames >= 0;
    std::optional<WindowPlacement> kept;
    if (!options_.windowGiven && !counted) kept = LoadWindowPlacement(WindowPlacementFile());
    mj::WindowConfig config;
    config.width = kept ? kept->w : options_.windowW;
    config.height = kept ? kept->h : options_.windowH;
    if (kept) config.position = glm::ivec2(kept->x, kept->y);
    config.fullscreen = options_.fullscreen;
    config.depth = false;  // the renderer's 3D pass has a depth buffer of its own
    // Screenshots and timed runs want every frame rendered, not paced.
    config.vsync = options_.screenshots.empty() && !counted && options_.fps.value_or(1) != 0;
    window_ = mj::Window::Create(config);
    if (!window_) {
        std::fprintf(stderr, "%s\n", NO_DISPLAY_LINE);
        return false;
    }
    // The start's frames are drawn while the next is made: the load scene's
    // (the first to touch the window's pixels, which takes the driver a
    // while) while the play scene is built, the title's first while the
    // next is. Once the title is shown, each frame is finished whole again,
    // which holds less of the driver's memory at play.
    window_->KeepFrameInFlight(true);
    mj::MarkStartup("GL context");
    auto renderer = mj::Renderer::Create(*window_);
    mj::MarkStartup("renderer");
    if (!renderer) return false;
    renderer->SetSceneScale(mj::SceneScale{options_.sceneScale});
    renderer->SetRedraw(options_.redraw);
    renderer_ = std::make_unique<mj::RedrawGate>(std::move(renderer));
    glm::ivec2 size = window_->DrawableSize();
    engine_->SetScreenSize(size.x, size.y);
    renderer_->SetScreenSize(size);

    loop_ = std::make_unique<WindowLoop>();
    WindowLoop& loop = *loop_;
    loop.keepPlacement = !counted;
    // The rate is a ceiling: where the swap waits for the display it is never reached.
    if (options_.fps)
        loop.pacer = FramePacer(*options_.fps);
    else if (!counted && !hostPaces_)
        loop.pacer = FramePacer(DisplayRate(window_->Handle()));
    engine_->Stages().render = [this] { mj::RenderScene(*engine_, *renderer_); };
    loop.guiEnd = engine_->Stages().guiEnd;
    engine_->Stages().guiEnd = [this, guiEnd = loop.guiEnd] {
        guiEnd();
        DrawGui();
    };
    const bool exitAfterFirst = std::getenv("MOJITOSS_EXIT_AFTER_FIRST_FRAME") != nullptr;
    // MOJITOSS_RUN_SECONDS: a benchmark's run of so many seconds of real time.
    const char* runFor = std::getenv("MOJITOSS_RUN_SECONDS");
    loop.runSeconds = runFor ? std::atof(runFor) : 0.0;
    loop.runStart = SDL_GetPerformanceCounter();

    // Every frame is shown as soon as it is drawn: frame 0, the load scene's,
    // is on the screen while the play scene is being made.
    engine_->Stages().present = [this, exitAfterFirst, &loop] {
        WriteScreenshots(frame_);
        // An undrawn frame looks like the one on the screen: no swap either.
        if (renderer_->Drawn()) window_->SwapBuffers();
        // The load scene's frame, the title's first, and one more.
        if (frame_ < 3 && mj::StartupMarksOn())
            mj::MarkStartup("frame " + std::to_string(frame_) + " presented");
        if (frame_ == 1) {  // the title's first
            KeepStartList();
            window_->KeepFrameInFlight(false);
            GiveBackTheStartsMemory();
            SayMissingContentOnce();
        }
        if ((exitAfterFirst || loop.runSeconds > 0) && !loop.announced) {
            std::fprintf(stderr, "first frame presented\n");
            loop.announced = true;
            if (exitAfterFirst) loop.quit = true;
        }
    };
    if (savesOpening_.Valid()) InstallSaves(savesOpening_.Get());
    if (audioOpening_.Valid()) InstallAudio(audioOpening_.Get());
    // What they said while opening (a store moved aside, no sound), before the boot's lines.
    mj::DrainWorkerLog();
    mj::MarkStartup("saves and sound device");
    Boot();
    loop.last = SDL_GetPerformanceCounter();
    loop.freq = double(SDL_GetPerformanceFrequency());
    return true;
}

void Session::PressKey(Key key) {
    switch (key) {
        case Key::Menu:
            if (CS_Menu* menu = FindMenu()) menu->EscapeKey();
            break;
        case Key::Fullscreen:
            if (!window_) break;
            SDL_Window* w = window_->Handle();
            const bool full = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            if (SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                mj::Log(std::string("window: cannot change fullscreen: ") + SDL_GetError());
            break;
    }
}

void Session::ReadWindowEvent(const SDL_Event& ev) {
    WindowLoop& loop = *loop_;
    switch (ev.type) {
        case SDL_QUIT:
            loop.quit = true;
            return;
        case SDL_KEYDOWN:
            if (ev.key.repeat) break;
            if (ev.key.keysym.sym == SDLK_ESCAPE) PressKey(Key::Menu);
            if (ev.key.keysym.sym == SDLK_F11) PressKey(Key::Fullscreen);
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    loop.hidden = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_EXPOSED:
                    loop.hidden = false;
                    break;
            }
            break;
    }
    // Input may change what the player expects to see, and a window event
    // may have taken the window's pixels: either way the next frame draws.
    renderer_->Invalidate();
    int ww, wh;
    SDL_GetWindowSize(window_->Handle(), &ww, &wh);
    glm::ivec2 d = window_->DrawableSize();
    pendingInput_.push_back(
        [ev, ww, wh, d](mj::TouchInput& in) { in.HandleSdlEvent(ev, ww, wh, d.x, d.y); });
}

bool Session::PausedInBackground() {
    auto* desktop = dynamic_cast<mj::DesktopServices*>(app_.get());
    return loop_->hidden && desktop && !desktop->RunInBackground();
}

void Session::GoToBackground() {
    WindowLoop& loop = *loop_;
    if (loop.inBackground) return;
    loop.inBackground = true;
    loop.soundWasPaused = audio_ && audio_->ListenerPaused();
    if (audio_ && !loop.soundWasPaused) audio_->SetListenerPaused(true);
    mj::Log("window hidden: the game waits");
}

void Session::ComeBack() {
    WindowLoop& loop = *loop_;
    if (!loop.inBackground) return;
    loop.inBackground = false;
    mj::Log("window shown: the game goes on");
    if (audio_ && !loop.soundWasPaused) audio_->SetListenerPaused(false);
    // The time spent hidden is not game time.
    loop.last = SDL_GetPerformanceCounter();
    loop.pacer.Restart();
    // What was on the screen before it went away may be gone.
    if (renderer_) renderer_->Invalidate();
}

void Session::WaitWhileHidden() {
    WindowLoop& loop = *loop_;
    GoToBackground();
    // Waits with a timeout so a benchmark's time limit still ends the run.
    while (!loop.quit && PausedInBackground()) {
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, 250)) ReadWindowEvent(ev);
        if (loop.runSeconds > 0 &&
            Seconds(SDL_GetPerformanceCounter() - loop.runStart, loop.freq) >= loop.runSeconds)
            loop.quit = true;
    }
    ComeBack();
}

bool Session::WindowFrame() {
    WindowLoop& loop = *loop_;
    if (loop.quit || (options_.frames >= 0 && frame_ >= options_.frames)) return false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) ReadWindowEvent(ev);
    if (!loop.quit && !hostPaces_ && PausedInBackground()) WaitWhileHidden();
    if (loop.quit) return false;
    if (loop.pacer.Paced()) {
        double wait = loop.pacer.WaitBeforeFrame(Seconds(SDL_GetPerformanceCounter(), loop.freq));
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    glm::ivec2 d = window_->DrawableSize();
    if (d.x != engine_->ScreenWidth() || d.y != engine_->ScreenHeight())
        engine_->SetScreenSize(d.x, d.y);
    renderer_->SetScreenSize(d);
    std::uint64_t now = SDL_GetPerformanceCounter();
    double dt = Seconds(now - loop.last, loop.freq);
    loop.last = now;
    // A long stall (a dragged window, a debugger) must not leap the game ahead.
    if (dt > 0.1) dt = 0.1;
    // A counted run (screenshots, automation) steps the fixed frame time, so
    // frame N shows the same moment however fast the machine draws.
    if (options_.frames >= 0) dt = options_.dt;
    if (autoplay_)
        autoplay_->BeforeFrame(*engine_, [this](auto feed) { QueueInput(std::move(feed)); });
    ++frame_;
    if (trace_) trace_->SetFrame(frame_);
    engine_->RunFrame(dt);
    if (fixedClock_) fixedClock_->Advance(dt);
    AfterFrame(frame_);
    if (app_->QuitRequested() || !outputFailure_.empty()) loop.quit = true;
    if (loop.runSeconds > 0 &&
        Seconds(SDL_GetPerformanceCounter() - loop.runStart, loop.freq) >= loop.runSeconds)
        loop.quit = true;
    return !loop.quit;
}

void Session::GiveBackTheStartsMemory() {
#if defined(__GLIBC__)
    // The start's frames were made while the one before was still drawing,
    // and its workers decoded beside the main thread: the driver's code and
    // the pictures were built among blocks still held, and once let go their
    // pages stay in the allocator, counted as the game's for all of play.
    malloc_trim(0);
#endif
}

void Session::KeepWindowPlacement() {
    if (!loop_ || !loop_->keepPlacement || !window_) return;
    SDL_Window* w = window_->Handle();
    // A fullscreen or maximised window says nothing about the size wanted next time.
    if (SDL_GetWindowFlags(w) &
        (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    WindowPlacement p;
    SDL_GetWindowPosition(w, &p.x, &p.y);
    // Read back, the place is off by the window manager's frame from where
    // the same number puts a new window; without this it creeps each start.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(w, &top, &left, nullptr, nullptr) == 0) {
        p.x -= left;
        p.y -= top;
    }
    SDL_GetWindowSize(w, &p.w, &p.h);
    SaveWindowPlacement(WindowPlacementFile(), p);
}

void Session::SayFramesDrawn() {
    if (renderer_)
        mj::Log("window: " + std::to_string(renderer_->FramesDrawn()) + " of " +
                std::to_string(renderer_->FramesEnded()) + " frames drawn");
}

void Session::CloseWindow() {
    KeepWindowPlacement();
    SayMissingContentOnce();
    ContentSaid();
    SayFramesDrawn();
    if (loop_) {
        engine_->Stages().render = nullptr;
        engine_->Stages().present = nullptr;
        engine_->Stages().guiEnd = loop_->guiEnd;
    }
    mj::MarkStartup("teardown");
    engine_.reset();
    renderer_.reset();
    window_.reset();
    loop_.reset();
    SDL_Quit();
}

int Session::RunWindowed() {
    if (!OpenWindow()) return 1;
    while (WindowFrame()) {
    }
    if (leaveWhenDone_) {
        KeepWindowPlacement();
        SayFramesDrawn();
        LeaveNow(Finish());
    }
    CloseWindow();
    return Finish();
}
