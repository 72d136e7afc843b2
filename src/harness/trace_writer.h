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
    // A write that fails later (a full disk) turns Ok() false as well, and
    // Error() says why, so a cut-off trace is never taken for a whole one.
    explicit TraceWriter(const std::string& path);
    bool Ok() const { return out_.good(); }
    const std::string& Error() const { return error_; }

    void SetFrame(long frame) { frame_ = frame; }
    long Frame() const { return frame_; }

    // {"frame":N,"event":E, ...fields}
    void Event(const std::string& event, const Json& fields = Json::object());
    // A whole line as given (the per-frame line).
    void Line(const Json& line);
    void Flush();

    // A float as the shortest decimal that reads back as the same float, so
    // 0.4f is written 0.4 and not 0.4000000059604645.
    static double Float(float value);

  private:
    void NoteFailure();

    std::ofstream out_;
    std::string error_;
    long frame_ = 0;
};
