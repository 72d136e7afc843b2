#include "platform/core/startup_marks.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace mj {
namespace {

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

struct Marks {
    bool on = false;
    long long origin = 0;
};

const Marks& TheMarks() {
    static const Marks marks = [] {
        Marks m;
        m.on = std::getenv("MOJITOSS_STARTUP_MARKS") != nullptr;
        const char* exec = std::getenv("MOJITOSS_EXEC_NS");
        char* end = nullptr;
        const long long given = exec ? std::strtoll(exec, &end, 10) : 0;
        // A value that is not a time on this clock (missing, garbled, from
        // another boot) would give nonsense: count from now instead.
        const long long now = NowNs();
        m.origin = (exec && end != exec && *end == '\0' && given > 0 && given <= now) ? given : now;
        return m;
    }();
    return marks;
}

}  // namespace

bool StartupMarksOn() {
    return TheMarks().on;
}

void MarkStartup(std::string_view what) {
    const Marks& m = TheMarks();
    if (!m.on) return;
    const double ms = double(NowNs() - m.origin) / 1e6;
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "start-up: %.*s %.1f ms\n", int(what.size()), what.data(), ms);
}

}  // namespace mj
