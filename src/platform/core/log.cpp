#include "platform/core/log.h"

#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace mj {
namespace {

struct SinkEntry {
    int id;
    LogSink sink;
};

std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}

bool gToStderr = true;
int gNextId = 1;

std::mutex gWorkerMutex;
std::vector<std::string> gWorkerLines;

// The thread that loads the program runs the frame loop; sinks are only ever
// called there. A line written from any other thread waits in the queue.
const std::thread::id gMainThread = std::this_thread::get_id();

}  // namespace

void Log(std::string_view line) {
    if (std::this_thread::get_id() != gMainThread) {
        LogFromWorker(std::string(line));
        return;
    }
    if (gToStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    // A sink may add or remove sinks; iterate over a copy so that is safe.
    auto sinks = Sinks();
    for (auto& e : sinks) e.sink(line);
}

int AddLogSink(LogSink sink) {
    int id = gNextId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void RemoveLogSink(int id) {
    auto& s = Sinks();
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it->id == id) {
            s.erase(it);
            return;
        }
    }
}

void SetLogToStderr(bool enabled) {
    gToStderr = enabled;
}

void LogFromWorker(std::string line) {
    std::lock_guard lock(gWorkerMutex);
    gWorkerLines.push_back(std::move(line));
}

void DrainWorkerLog() {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(gWorkerMutex);
        lines.swap(gWorkerLines);
    }
    for (auto& l : lines) Log(l);
}

}  // namespace mj
