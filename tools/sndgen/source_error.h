// The one error every sound source reader throws: "<file>:<line>: <message>", so a broken
// line in a note list or word list can be found straight from the build log.
#pragma once

#include <stdexcept>
#include <string>

namespace sndgen {

class SourceError : public std::runtime_error {
  public:
    SourceError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message) {}
};

}  // namespace sndgen
