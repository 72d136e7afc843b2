#include "harness/trace_writer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/core/std_compat.h"

TraceWriter::TraceWriter(const std::string& path) : out_(path, std::ios::binary | std::ios::trunc) {
    NoteFailure();
}

void TraceWriter::NoteFailure() {
    // The stream keeps no reason; errno still holds the failed call's.
    if (!out_.good() && error_.empty()) error_ = errno ? std::strerror(errno) : "write failed";
}

void TraceWriter::Flush() {
    out_.flush();
    NoteFailure();
}

void TraceWriter::Event(const std::string& event, const Json& fields) {
    Json line = Json::object();
    line["frame"] = frame_;
    line["event"] = event;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    Line(line);
}

void TraceWriter::Line(const Json& line) {
    // Invalid UTF-8 in a log line must not abort the run: replace it.
    if (!out_.good()) return;
    out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    NoteFailure();
}

double TraceWriter::Float(float value) {
    if (!std::isfinite(value)) return double(value);
    return std::strtod(mj::ShortestText(value).c_str(), nullptr);
}
