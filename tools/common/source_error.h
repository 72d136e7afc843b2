// What every content tool throws on a bad source: "<file>:<line>: <message>",
// so a broken line in a picture, sound or shape source can be found straight
// from the build log.
#pragma once

#include <stdexcept>
#include <string>

namespace content_tools {

class SourceError : public std::runtime_error {
  public:
    SourceError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message) {}
    // A fault of the sources as a whole rather than of one line.
    explicit SourceError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace content_tools
