// The least a windowed GL program can do: open a window with a GL 3.3 core
// context, clear it, present it (bare_window.h has the window, the loop and
// the environment it follows). Prints its own main-to-present time to stderr.
#include <chrono>

#include "bare_window.h"

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    bench::BareWindow w = bench::OpenBareWindow("bare", argc, argv);
    if (!w.context) return 1;
    bench::RunFrames("bare", w, start, [] {});
    bench::CloseBareWindow(w);
    return 0;
}
