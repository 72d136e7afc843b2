// The windowed run: a window, its renderer and the frame loop that feeds them.
// The loop is opened, stepped one frame at a time and closed, so a host that
// owns the loop itself (a browser's animation frames) drives the same frames.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "harness/autoplay.h"
#include "harness/session.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/log.h"
#include "platform/gui/gui.h"
#include "platform/input/touch_input.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/texture.h"
#include "platform/render/window.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/system/app_services.h"
#include "platform/system/fixed_clock.h"

void Session::WriteScreenshots(long frame) {
    for (auto& shot : options_.screenshots)
        if (shot.frame == frame && renderer_) renderer_->Screenshot(shot.file);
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

bool Session::OpenWindow() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        mj::Log(std::string("cannot start the video system: ") + SDL_GetError());
        return false;
    }
    mj::WindowConfig config;
    config.width = options_.windowW;
    config.height = options_.windowH;
    config.fullscreen = options_.fullscreen;
    // Screenshots and timed runs want every frame rendered, not paced.
    config.vsync = options_.screenshots.empty() && options_.frames < 0;
    window_ = mj::Window::Create(config);
    if (!window_) return false;
    renderer_ = mj::Renderer::Create(*window_);
    if (!renderer_) return false;
    glm::ivec2 size = window_->DrawableSize();
    engine_->SetScreenSize(size.x, size.y);

    loop_ = std::make_unique<WindowLoop>();
    WindowLoop& loop = *loop_;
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
        window_->SwapBuffers();
        if ((exitAfterFirst || loop.runSeconds > 0) && !loop.announced) {
            std::fprintf(stderr, "first frame presented\n");
            loop.announced = true;
            if (exitAfterFirst) loop.quit = true;
        }
    };
    if (audioOpening_.valid()) InstallAudio(audioOpening_.get());
    Boot();
    loop.last = SDL_GetPerformanceCounter();
    loop.freq = double(SDL_GetPerformanceFrequency());
    return true;
}

bool Session::WindowFrame() {
    WindowLoop& loop = *loop_;
    if (loop.quit || (options_.frames >= 0 && frame_ >= options_.frames)) return false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) loop.quit = true;
        int ww, wh;
        SDL_GetWindowSize(window_->Handle(), &ww, &wh);
        glm::ivec2 d = window_->DrawableSize();
        pendingInput_.push_back(
            [ev, ww, wh, d](mj::TouchInput& in) { in.HandleSdlEvent(ev, ww, wh, d.x, d.y); });
    }
    if (loop.quit) return false;
    glm::ivec2 d = window_->DrawableSize();
    if (d.x != engine_->ScreenWidth() || d.y != engine_->ScreenHeight())
        engine_->SetScreenSize(d.x, d.y);
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = double(now - loop.last) / loop.freq;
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
    if (app_->QuitRequested()) loop.quit = true;
    if (loop.runSeconds > 0 &&
        double(SDL_GetPerformanceCounter() - loop.runStart) / loop.freq >= loop.runSeconds)
        loop.quit = true;
    return !loop.quit;
}

void Session::CloseWindow() {
    if (loop_) {
        engine_->Stages().render = nullptr;
        engine_->Stages().present = nullptr;
        engine_->Stages().guiEnd = loop_->guiEnd;
    }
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
    CloseWindow();
    return 0;
}
