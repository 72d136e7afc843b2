#include "harness/browser_loop.h"

#include "harness/session.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

namespace {

// The one session the page runs; the browser calls back into it.
std::unique_ptr<Session> gSession;

void BrowserFrame() {
    if (gSession->WindowFrame()) return;
    emscripten_cancel_main_loop();
    gSession->CloseWindow();
    gSession.reset();
    // The trace is closed (and so written out): the page may say the run ended.
    EM_ASM({
        if (Module.onRunEnd) Module.onRunEnd();
    });
}

// A hidden page gets no animation frames; the loop is paused too, so the
// first frame back does not count the time away, and the sound stops with it.
EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!gSession) return EM_FALSE;
    if (event->hidden) {
        emscripten_pause_main_loop();
        gSession->GoToBackground();
    } else {
        gSession->ComeBack();
        emscripten_resume_main_loop();
    }
    return EM_FALSE;
}

}  // namespace

// What the last frame drew, as --gui-dump writes it, for the page (and the
// tests that ask it what is on the screen); empty once the run is over.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mojitoss_gui_draw_list() {
    static std::string kept;
    kept = gSession ? gSession->GuiDrawListJson() : std::string();
    return kept.c_str();
}

int RunInHost(std::unique_ptr<Session> session) {
    session->LetHostPace();
    if (!session->OpenWindow()) return 1;
    gSession = std::move(session);
    // 0: at the browser's animation-frame rate. Not simulating an endless
    // loop, main returns and the page keeps the runtime alive.
    emscripten_set_main_loop(BrowserFrame, 0, false);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    return 0;
}

#else

int RunInHost(std::unique_ptr<Session> session) {
    session->LeaveWhenDone();
    return session->RunWindowed();
}

#endif
