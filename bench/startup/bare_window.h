#pragma once
// What the two bare programs share: an SDL window (640 × 960, or the game's
// own `--window WxH`) with a GL 3.3 core context (double-buffered, 24-bit
// depth), and the frame loop. The loop honours MOJITOSS_EXIT_AFTER_FIRST_FRAME=1
// (stop after the first present), MOJITOSS_RUN_SECONDS=S (keep presenting
// that long) and the game's `--frames N` (stop after N presents); otherwise it
// runs until the window is closed. On an offscreen surface it finishes each
// frame, as the game does, so a frame's cost is paid within the frame. It
// prints "<name>: first frame presented ..." to stderr, and the game's
// start-up marks (platform/core/startup_marks.h) when they are asked for.
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/startup_marks.h"

namespace bench {

struct BareWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    long frames = -1;  // -1: no count
};

// None (and a line on stderr) when SDL or the context cannot be had, or the
// command line is not understood.
inline BareWindow OpenBareWindow(const char* name, int argc, char** argv) {
    mj::MarkStartup("main");
    BareWindow w;
    int width = 640, height = 960;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--window") == 0 && hasValue &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
            ++i;
        } else if (std::strcmp(argv[i], "--frames") == 0 && hasValue &&
                   std::sscanf(argv[i + 1], "%ld", &w.frames) == 1 && w.frames > 0) {
            ++i;
        } else {
            std::fprintf(stderr, "%s: not understood: %s (takes --window WxH, --frames N)\n", name,
                         argv[i]);
            return w;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "%s: SDL video: %s\n", name, SDL_GetError());
        return w;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w.window = SDL_CreateWindow(name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL);
    mj::MarkStartup("window");
    w.context = w.window ? SDL_GL_CreateContext(w.window) : nullptr;
    mj::MarkStartup("GL context");
    if (!w.context) std::fprintf(stderr, "%s: no GL context: %s\n", name, SDL_GetError());
    return w;
}

// Clears, calls draw(), presents; see the top of this file for when it stops.
template <class Draw>
void RunFrames(const char* name, const BareWindow& w, std::chrono::steady_clock::time_point start,
               Draw draw) {
    const char* exitFlag = std::getenv("MOJITOSS_EXIT_AFTER_FIRST_FRAME");
    const bool exitAfterFirst = exitFlag && std::strcmp(exitFlag, "1") == 0;
    const char* runFor = std::getenv("MOJITOSS_RUN_SECONDS");
    const double runSeconds = runFor ? std::atof(runFor) : 0.0;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    long presented = 0;
    bool first = true;
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        glClearColor(0.1f, 0.3f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw();
        SDL_GL_SwapWindow(w.window);
        if (offscreen || runSeconds > 0) glFinish();
        if (presented < 3 && mj::StartupMarksOn())
            mj::MarkStartup("frame " + std::to_string(presented) + " presented");
        if (w.frames > 0 && ++presented >= w.frames) running = false;
        if (runSeconds > 0) {
            const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - start;
            if (ran.count() >= runSeconds) running = false;
        }
        if (first) {
            const std::chrono::duration<double, std::milli> ms =
                std::chrono::steady_clock::now() - start;
            std::fprintf(stderr, "%s: first frame presented %.1f ms after main\n", name,
                         ms.count());
            first = false;
            if (exitAfterFirst) running = false;
        }
    }
}

inline void CloseBareWindow(BareWindow& w) {
    mj::MarkStartup("leaving");
    SDL_GL_DeleteContext(w.context);
    SDL_DestroyWindow(w.window);
    SDL_Quit();
}

}  // namespace bench
