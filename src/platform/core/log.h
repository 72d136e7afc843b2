#pragma once
// The engine's log. Every line goes to stderr and to every registered sink
// (the headless trace is one), on the main thread: a line written from another
// thread (Log or LogFromWorker) is queued and written when the frame loop
// drains the queue at the start of the next frame.
#include <functional>
#include <string>
#include <string_view>

namespace mj {

using LogSink = std::function<void(std::string_view line)>;

// Writes one line. Never throws; an empty line is written as it is.
void Log(std::string_view line);

// Adds a sink; returns an id for RemoveLogSink. Sinks are called in the order added.
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);

// Silences stderr (tests that expect noisy logs keep their output readable).
void SetLogToStderr(bool enabled);

// Thread-safe: queues a line written by a worker thread; DrainWorkerLog()
// (called by the frame loop on the main thread) writes the queued lines.
void LogFromWorker(std::string line);
void DrainWorkerLog();

}  // namespace mj
