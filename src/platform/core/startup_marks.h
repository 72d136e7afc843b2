#pragma once
// The moments of a start, for the start-up benchmark: which part of the way
// from exec to the title's first frame (and from the last frame to exit) the
// time goes to. Off unless MOJITOSS_STARTUP_MARKS is set; then each mark
// writes "start-up: <what> <ms> ms" to stderr, the time since exec when the
// runner that started the process gave its CLOCK_MONOTONIC in
// MOJITOSS_EXEC_NS, else since the process's first mark. Any thread; costs
// one getenv when off.
#include <string_view>

namespace mj {

void MarkStartup(std::string_view what);
// Whether marks are written, for a caller that would build the name.
bool StartupMarksOn();

}  // namespace mj
