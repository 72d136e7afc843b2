// Runs a command N times with MOJITOSS_EXIT_AFTER_FIRST_FRAME=1 and reports
// the wall time of each whole process (exec to exit, so start-up up to the
// first presented frame plus a quick shutdown) and its peak resident set.
//
//   startup_measure [--runs N] [--timeout SECONDS] -- <command> [args...]
//
// A run that fails or outlives the timeout is reported and ends the
// measurement with exit status 1.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Run {
    double wallMs;
    long peakRssKb;
};

bool RunOnce(char** command, double timeoutS, Run* out) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("startup_measure: fork");
        return false;
    }
    if (pid == 0) {
        execvp(command[0], command);
        std::fprintf(stderr, "startup_measure: cannot run %s: %s\n", command[0],
                     std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        if (waited.count() > timeoutS) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            std::fprintf(stderr,
                         "startup_measure: %s still running after %.0f s; does it honour "
                         "MOJITOSS_EXIT_AFTER_FIRST_FRAME=1?\n",
                         command[0], timeoutS);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "startup_measure: %s failed (status %d)\n", command[0], status);
        return false;
    }
    out->wallMs = wall.count();
    out->peakRssKb = usage.ru_maxrss;  // kilobytes on Linux
    return true;
}

template <class T>
T Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    double timeoutS = 30.0;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeoutS = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "startup_measure: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr,
                     "usage: startup_measure [--runs N] [--timeout S] -- <command> [args...]\n");
        return 2;
    }
    char** command = argv + i + 1;
    setenv("MOJITOSS_EXIT_AFTER_FIRST_FRAME", "1", 1);

    std::vector<double> wall;
    std::vector<long> rss;
    for (int r = 0; r < runs; ++r) {
        Run run{};
        if (!RunOnce(command, timeoutS, &run)) return 1;
        wall.push_back(run.wallMs);
        rss.push_back(run.peakRssKb);
        std::printf("run %d: %.1f ms, peak RSS %.1f MB\n", r + 1, run.wallMs,
                    run.peakRssKb / 1024.0);
    }
    std::printf("%s: %d runs, wall ms min %.1f median %.1f max %.1f; peak RSS median %.1f MB\n",
                command[0], runs, *std::min_element(wall.begin(), wall.end()), Median(wall),
                *std::max_element(wall.begin(), wall.end()), Median(rss) / 1024.0);
    return 0;
}
