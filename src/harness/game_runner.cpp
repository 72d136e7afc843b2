/*
 * Turns the parsed options into one of three runs, each on a session that must first report Ok: a
 * content check, a headless run or a hosted window.
 */
#include "harness/game_runner.h"

#include <filesystem>
#include <memory>

#include "app/value_holder.h"
#include "harness/browser_loop.h"
#include "harness/session.h"
#include "platform/core/log.h"
#include "platform/core/startup_marks.h"
#include "play/game_manager.h"

int RunGame(const RunOptions& options, const char* argv0) {
    mj::MarkStartup("main");
    // Said before anything starts, so it is the only line.
    if (!options.headless && !options.checkContent && Session::SayIfNoDisplay()) return 1;
    auto session = std::make_unique<Session>(options, argv0);
    if (!session->Ok()) return 1;
    // Tested before headless, so the check wins when both are given.
    if (options.checkContent) return session->CheckContent();
    if (options.headless) return session->RunHeadless();
    return RunInHost(std::move(session));
}
