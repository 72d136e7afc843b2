// Runs a command N times with MOJITOSS_EXIT_AFTER_FIRST_FRAME=1 and reports,
// for each run, the time from exec to the line "first frame presented" on its
// standard error (what start-up costs before the player sees anything), the
// wall time of the whole process (exec to exit), the CPU time it used (user
// and system, all its threads) and its peak resident set.
// The program's standard error passes through unchanged.
//
//   startup_measure [--runs N] [--timeout SECONDS] [--seconds S | --as-given] -- <command>
//   [args...]
//
// With --seconds the program is not asked to stop after its first frame but
// to run S seconds (MOJITOSS_RUN_SECONDS=S): the peak resident set is then
// that of a program that has been running, and playing, that long. With
// --as-given it is asked neither: it stops by itself (the game's `--frames N`),
// so exec to exit covers every frame it was told to show.
//
// A run that fails or outlives the timeout is reported and ends the
// measurement with exit status 1.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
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
    double firstFrameMs;  // negative when the line never came
    double wallMs;
    long peakRssKb;
    double cpuMs;  // user + system, all threads
};

// Copies the child's standard error through and notes when the first-frame
// line arrives.
void WatchStderr(int fd, std::chrono::steady_clock::time_point start, double* firstFrameMs) {
    std::string pending;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        const auto now = std::chrono::steady_clock::now();
        (void)!write(2, buf, size_t(n));
        pending.append(buf, size_t(n));
        if (*firstFrameMs < 0 && pending.find("first frame presented") != std::string::npos)
            *firstFrameMs = std::chrono::duration<double, std::milli>(now - start).count();
        if (pending.size() > 65536) pending.erase(0, pending.size() - 256);
    }
    close(fd);
}

bool RunOnce(char** command, double timeoutS, Run* out) {
    int errPipe[2];
    if (pipe(errPipe) != 0) {
        std::perror("startup_measure: pipe");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("startup_measure: fork");
        return false;
    }
    if (pid == 0) {
        dup2(errPipe[1], 2);
        close(errPipe[0]);
        close(errPipe[1]);
        // The moment of exec on the clock the program's start-up marks read.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        setenv("MOJITOSS_EXEC_NS",
               std::to_string((long long)now.tv_sec * 1000000000LL + now.tv_nsec).c_str(), 1);
        execvp(command[0], command);
        std::fprintf(stderr, "startup_measure: cannot run %s: %s\n", command[0],
                     std::strerror(errno));
        _exit(127);
    }
    close(errPipe[1]);
    out->firstFrameMs = -1;
    std::thread watcher(WatchStderr, errPipe[0], start, &out->firstFrameMs);
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        if (waited.count() > timeoutS) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            watcher.join();
            std::fprintf(stderr,
                         "startup_measure: %s still running after %.0f s; does it honour "
                         "MOJITOSS_EXIT_AFTER_FIRST_FRAME=1?\n",
                         command[0], timeoutS);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    watcher.join();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "startup_measure: %s failed (status %d)\n", command[0], status);
        return false;
    }
    out->wallMs = wall.count();
    out->peakRssKb = usage.ru_maxrss;  // kilobytes on Linux
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    out->cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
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
    double seconds = 0.0;
    bool asGiven = false;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeoutS = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--as-given") == 0) {
            asGiven = true;
        } else {
            std::fprintf(stderr, "startup_measure: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(
            stderr,
            "usage: startup_measure [--runs N] [--timeout S] [--seconds S | --as-given] -- "
            "<command> [args...]\n");
        return 2;
    }
    char** command = argv + i + 1;
    if (asGiven) {
        unsetenv("MOJITOSS_RUN_SECONDS");
        unsetenv("MOJITOSS_EXIT_AFTER_FIRST_FRAME");
    } else if (seconds > 0) {
        setenv("MOJITOSS_RUN_SECONDS", std::to_string(seconds).c_str(), 1);
        unsetenv("MOJITOSS_EXIT_AFTER_FIRST_FRAME");
        timeoutS += seconds;
    } else {
        setenv("MOJITOSS_EXIT_AFTER_FIRST_FRAME", "1", 1);
    }

    std::vector<double> wall, first;
    std::vector<long> rss;
    for (int r = 0; r < runs; ++r) {
        Run run{};
        if (!RunOnce(command, timeoutS, &run)) return 1;
        wall.push_back(run.wallMs);
        rss.push_back(run.peakRssKb);
        if (run.firstFrameMs >= 0) first.push_back(run.firstFrameMs);
        std::printf("run %d: first frame %.1f ms, exit %.1f ms, peak RSS %.1f MB, cpu %.1f ms\n",
                    r + 1, run.firstFrameMs, run.wallMs, run.peakRssKb / 1024.0, run.cpuMs);
    }
    std::printf(
        "%s: %d runs, first frame ms median %s; wall ms min %.1f median %.1f max %.1f; "
        "peak RSS median %.1f MB\n",
        command[0], runs,
        first.empty() ? "(never reported)" : std::to_string(Median(first)).c_str(),
        *std::min_element(wall.begin(), wall.end()), Median(wall),
        *std::max_element(wall.begin(), wall.end()), Median(rss) / 1024.0);
    return 0;
}
