#pragma once
// Runs the real executable headless on a data folder, as a player would, and
// keeps what it wrote to stderr.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mj::scenario {

struct GameRun {
    pid_t pid = -1;
    int errFd = -1;
    std::string err;
    int status = -1;  // exit status once finished; -1 when signalled

    // Reads stderr until `text` appears or the game ends; true when it appeared.
    bool WaitFor(const std::string& text) {
        char buf[4096];
        while (err.find(text) == std::string::npos) {
            ssize_t n = ::read(errFd, buf, sizeof buf);
            if (n <= 0) return false;
            err.append(buf, size_t(n));
        }
        return true;
    }

    // Reads stderr to its end and returns the exit status (-1 if signalled).
    int Finish() {
        WaitFor(std::string(1, '\0'));  // never written: reads to the end
        ::close(errFd);
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return status;
    }

    void Kill() {
        ::kill(pid, SIGKILL);
        Finish();
    }
};

// Starts the executable with exactly `args` after its name; uid >= 0 runs it
// as that user (the caller is root); a non-empty `workDir` is its working
// folder, where relative paths among `args` are read and written.
inline GameRun StartExecutable(const std::vector<std::string>& args, int uid = -1,
                               const std::filesystem::path& workDir = {}) {
    int fds[2];
    GameRun run;
    if (::pipe(fds) != 0) return run;
    std::vector<std::string> words = {MOJITOSS_EXE};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    run.pid = ::fork();
    if (run.pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 2);
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) _exit(126);
        if (uid >= 0 && (::setgid(uid) != 0 || ::setuid(uid) != 0)) _exit(126);
        ::execv(MOJITOSS_EXE, argv.data());
        _exit(127);
    }
    ::close(fds[1]);
    run.errFd = fds[0];
    return run;
}

// Runs the executable with exactly `args` to its end.
inline GameRun RunExecutable(const std::vector<std::string>& args) {
    GameRun run = StartExecutable(args);
    run.Finish();
    return run;
}

// Starts the game headless on `data` with further options `args`; uid and
// workDir as for StartExecutable.
inline GameRun StartGameWith(const std::filesystem::path& data,
                             const std::vector<std::string>& args, int uid = -1,
                             const std::filesystem::path& workDir = {}) {
    std::vector<std::string> words = {"--headless", "--data-dir", data.string()};
    words.insert(words.end(), args.begin(), args.end());
    return StartExecutable(words, uid, workDir);
}

inline GameRun StartGame(const std::filesystem::path& data, int frames, int uid = -1) {
    return StartGameWith(data, {"--frames", std::to_string(frames)}, uid);
}

inline GameRun RunGame(const std::filesystem::path& data, int frames = 30, int uid = -1) {
    GameRun run = StartGame(data, frames, uid);
    run.Finish();
    return run;
}

// How many lines of text contain `part`.
inline int LinesWith(const std::string& text, const std::string& part) {
    int count = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(part) != std::string::npos) ++count;
        start = end + 1;
    }
    return count;
}

inline bool HasLine(const std::string& text, const std::string& part) {
    return LinesWith(text, part) > 0;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace mj::scenario
