// The least a windowed GL program can do: open a window with a GL 3.3 core
// context, clear it, present it. With MOJITOSS_EXIT_AFTER_FIRST_FRAME=1 it
// exits right after the first present; otherwise it keeps presenting until
// the window is closed. Prints its own main-to-present time to stderr.
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int, char**) {
    const auto start = std::chrono::steady_clock::now();
    const char* exitFlag = std::getenv("MOJITOSS_EXIT_AFTER_FIRST_FRAME");
    const bool exitAfterFirst = exitFlag && std::strcmp(exitFlag, "1") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare: SDL video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640, 960, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare: no GL context: %s\n", SDL_GetError());
        return 1;
    }
    // MOJITOSS_RUN_SECONDS: keep clearing and presenting that long (the
    // memory baseline of a program that runs), finishing each frame as the
    // game does on an offscreen surface.
    const char* runFor = std::getenv("MOJITOSS_RUN_SECONDS");
    const double runSeconds = runFor ? std::atof(runFor) : 0.0;
    bool first = true;
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        glClearColor(0.1f, 0.3f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (runSeconds > 0) {
            glFinish();
            const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - start;
            if (ran.count() >= runSeconds) running = false;
        }
        if (first) {
            const std::chrono::duration<double, std::milli> ms =
                std::chrono::steady_clock::now() - start;
            std::fprintf(stderr, "bare: first frame presented %.1f ms after main\n", ms.count());
            first = false;
            if (exitAfterFirst) running = false;
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
