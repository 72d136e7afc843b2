#pragma once
// One linked GL program from vertex and fragment shader bodies. The
// `#version` line is added here: "330 core" on desktop GL, "300 es" (with
// high float precision) on GLES, so one body serves both. Needs a live
// context; Build returns none and fills *error with the compiler's log.
// With a cache, a program stored by an earlier run is taken from it, and a
// program built from source is stored in it.
#include <optional>
#include <string>

#include "platform/render/program_cache.h"

namespace mj {

class ShaderProgram {
  public:
    static std::optional<ShaderProgram> Build(const char* vertexBody, const char* fragmentBody,
                                              bool gles, std::string* error,
                                              const ProgramCache* cache = nullptr);
    ShaderProgram(ShaderProgram&& other) noexcept : name_(other.name_) { other.name_ = 0; }
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    unsigned Name() const { return name_; }
    // -1 when the program has no such active uniform.
    int Uniform(const char* name) const;

  private:
    explicit ShaderProgram(unsigned name) : name_(name) {}
    unsigned name_ = 0;
};

}  // namespace mj
