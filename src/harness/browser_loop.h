#pragma once
// The windowed run where the host owns the loop. Natively that is
// Session::RunWindowed's own loop. In the browser each animation frame runs
// one frame of ours, and RunInHost returns at once while the page goes on:
// the session lives until its last frame, then closes.
#include <memory>

class Session;

int RunInHost(std::unique_ptr<Session> session);
