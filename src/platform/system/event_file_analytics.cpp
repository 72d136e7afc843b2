/*
 * Appends named events to a local file as lines of JSON. The public calls only post jobs to the
 * worker, and the jobs do the work through Open and Append. Because the output stream is touched
 * only in those jobs, it needs no lock. Open does nothing when the stream is already open, so
 * every job can call it first and no call order is required.
 */
#include "platform/system/event_file_analytics.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace mj {
namespace {

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // The cast matters where char is signed: bytes from 0x80 up would be negative, count
            // as control characters and be escaped instead of copied.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// True when the file has content whose last byte is not a line end.
bool EndsMidLine(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // Opening with ate puts the position at the end, so tellg is the size. A missing or empty file
    // has no line to close.
    if (!in || in.tellg() <= 0) return false;
    in.seekg(-1, std::ios::end);
    return in.get() != '\n';
}

}  // namespace

void EventFileAnalytics::CheckAndFixDependencies(StatusContinuation continuation) {
    worker.Post([this, continuation = std::move(continuation)] { continuation(Open()); });
}

void EventFileAnalytics::DefaultInstance() {
    worker.Post([this] {
        if (Open() != AnalyticsStatus::Available)
            LogFromWorker("analytics: cannot open the event file " + file.string());
    });
}

void EventFileAnalytics::LogEvent(std::string_view name) {
    // The name is copied because the caller's view may be gone by the time the job runs.
    worker.Post([this, name = std::string(name)] { Append(name); });
}

AnalyticsStatus EventFileAnalytics::Open() {
    if (out.is_open()) return AnalyticsStatus::Available;
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, opening the file below
    // fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    bool closeLine = EndsMidLine(file);
    out.open(file, std::ios::binary | std::ios::app);
    if (!out.is_open()) return AnalyticsStatus::StorageMissing;
    if (closeLine) out << '\n' << std::flush;
    return AnalyticsStatus::Available;
}

void EventFileAnalytics::Append(const std::string& name) {
    if (Open() != AnalyticsStatus::Available) {
        LogFromWorker("analytics: event " + name + " not recorded: cannot open " + file.string());
        return;
    }
    // The time is taken when the worker writes the line, not when LogEvent was called.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    out << "{\"event\":" << JsonString(name) << ",\"time\":" << seconds << "}\n" << std::flush;
    if (!out.good()) {
        LogFromWorker("analytics: event " + name + " not recorded: writing " + file.string() +
                      " failed");
        // Start afresh with the next event rather than staying in the failed state.
        out.close();
        // Cleared after close, which can set the fail bit itself. The next Append then goes
        // through Open again, which also ends a half-written line.
        out.clear();
    }
}

}  // namespace mj
