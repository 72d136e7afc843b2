/*
 * Makes a linked program from two shader bodies, or fetches one from the cache without compiling.
 * Build looks the source up first, then compiles both stages, links them and stores the result; a
 * failed step deletes what was made before it and returns none. The returned object owns the GL
 * name, and moving hands that name on so that it is deleted once.
 */
#include "platform/render/shader_program.h"

#include <utility>

#include "platform/render/gl_api.h"
#include "platform/render/gl_context.h"

namespace mj {
namespace {

// The length GL reports includes the closing NUL, so that and any trailing newlines are trimmed; a
// length of 0 gives an empty string.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? length : 0, '\0');
    if (length > 0) {
        if (program)
            glGetProgramInfoLog(object, length, nullptr, log.data());
        else
            glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

const char* Header(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

GLuint Compile(GLenum stage, const char* body, bool gles, std::string* error) {
    // GL joins the strings in order, which puts #version ahead of the body, where GLSL demands it.
    const char* sources[] = {Header(gles), body};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                 InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The renderer builds its one program at start-up and never compiles again,
// so the compiler's own tables can go: Mesa keeps its library of GLSL
// built-in functions (about 6 MB) until told so.
void ReleaseCompiler() {
    // The call is core only from GL 4.1 and ES 2.0, while the shaders here need no more than GL
    // 3.3.
    if (GlHasFeature(41, 20, "GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();
}

}  // namespace

std::optional<ShaderProgram> ShaderProgram::Build(const char* vertexBody, const char* fragmentBody,
                                                  bool gles, std::string* error,
                                                  const ProgramCache* cache) {
    // The header is part of the cache key, so the same bodies built for GLES and for desktop GL
    // get different keys.
    const std::string source = std::string(Header(gles)) + vertexBody + "\n//\n" + fragmentBody;
    if (cache && !ProgramCache::Supported()) cache = nullptr;
    if (cache) {
        if (GLuint stored = cache->Load(source)) return ShaderProgram(stored);
    }
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, gles, error);
    if (!vs) return std::nullopt;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, gles, error);
    if (!fs) {
        glDeleteShader(vs);
        return std::nullopt;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Takes effect at the next link, so it has to come before glLinkProgram for Store to be able
    // to read the binary back.
    if (cache) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    // The program keeps the compiled code; the shader objects can go now.
    glDeleteShader(vs);
    glDeleteShader(fs);
    ReleaseCompiler();
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        *error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return std::nullopt;
    }
    if (cache) cache->Store(source, program);
    return ShaderProgram(program);
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    // The program held until now passes to other and is deleted by its destructor; moving an
    // object onto itself changes nothing.
    std::swap(name_, other.name_);
    return *this;
}

ShaderProgram::~ShaderProgram() {
    // A moved-from object has name 0 and deletes nothing; without a live context there is nothing
    // left to delete.
    if (name_ && LiveGlContext()) glDeleteProgram(name_);
}

int ShaderProgram::Uniform(const char* name) const {
    return glGetUniformLocation(name_, name);
}

}  // namespace mj
