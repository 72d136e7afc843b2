/*
 * Copies log lines to a file and, unless verbose, cuts stderr down to lines that start with a
 * listed phrase. The constructor adds a sink that holds this object's address, and the destructor
 * takes it away.
 */
#include "harness/run_log.h"

#include <cstdio>

#include "platform/core/log.h"

namespace {
// The beginnings of the lines a player must see.
constexpr std::string_view FOR_THE_PLAYER[] = {
    "audio: sound is off",
    "preference store:",
    "data folder:",
    "content:",
};
}  // namespace

bool IsForThePlayer(std::string_view line) {
    for (std::string_view start : FOR_THE_PLAYER)
        if (line.substr(0, start.size()) == start) return true;
    return false;
}

RunLog::RunLog(const std::filesystem::path& file, bool verbose) : verbose_(verbose) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    file_.open(file, std::ios::trunc);
    if (!file_) std::fprintf(stderr, "cannot write the log file %s\n", file.c_str());
    if (verbose_) {
        if (file_)
            sink_ = mj::AddLogSink([this](std::string_view line) { file_ << line << std::endl; });
        return;
    }
    mj::SetLogToStderr(false);
    sink_ = mj::AddLogSink([this](std::string_view line) {
        // The player's lines still reach stderr when the file would not open.
        if (file_) file_ << line << std::endl;
        if (IsForThePlayer(line)) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
    });
}

RunLog::~RunLog() {
    // sink_ is still 0 when a verbose run could not open its file, as no sink was added.
    if (sink_) mj::RemoveLogSink(sink_);
    if (!verbose_) mj::SetLogToStderr(true);
    file_.flush();
}
