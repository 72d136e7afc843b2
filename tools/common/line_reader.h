// Reads a source one line at a time, numbered from 1 as the error messages
// give them. What a line means (comments, words) is each tool's own.
#pragma once

#include <istream>
#include <string>

namespace content_tools {

class LineReader {
  public:
    explicit LineReader(std::istream& in) : in_(in) {}

    // Moves to the next line; false at the end of the source.
    bool Next() {
        if (!std::getline(in_, text_)) return false;
        ++number_;
        return true;
    }
    int Number() const { return number_; }
    std::string& Text() { return text_; }

  private:
    std::istream& in_;
    std::string text_;
    int number_ = 0;
};

}  // namespace content_tools
