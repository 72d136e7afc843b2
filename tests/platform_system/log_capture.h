#pragma once
// Collects the log lines written while it lives, and keeps them off stderr.
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace mj {

class LogCapture {
  public:
    LogCapture() {
        id = AddLogSink([this](std::string_view line) { lines.emplace_back(line); });
        SetLogToStderr(false);
    }
    ~LogCapture() {
        SetLogToStderr(true);
        RemoveLogSink(id);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

  private:
    int id;
};

}  // namespace mj
