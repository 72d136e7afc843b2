#pragma once
// The run's trace: JSON Lines, one object a line, written in the order things
// happen. Same inputs give the same bytes: numbers are written in their
// shortest round-trip form and keys in a fixed order.
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

class TraceWriter {
  public:
    using Json = nlohmann::ordered_json;

    // Opens the file for writing; on failure Ok() is false (the caller logs).
    explicit TraceWriter(const std::string& path);
    bool Ok() const { return out_.good(); }

    void SetFrame(long frame) { frame_ = frame; }
    long Frame() const { return frame_; }

    // {"frame":N,"event":E, ...fields}
    void Event(const std::string& event, const Json& fields = Json::object());
    // A whole line as given (the per-frame line).
    void Line(const Json& line);
    void Flush() { out_.flush(); }

    // A float as the shortest decimal that reads back as the same float, so
    // 0.4f is written 0.4 and not 0.4000000059604645.
    static double Float(float value);

  private:
    std::ofstream out_;
    long frame_ = 0;
};
