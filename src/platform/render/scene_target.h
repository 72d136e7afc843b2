#pragma once
// The framebuffer the 3D pass draws into when it is drawn at fewer pixels
// than the window (see scene_scale.h): a colour texture and a depth
// renderbuffer, remade when the size changes. The renderer stretches the
// texture over the window as the first of its pictures: the texture is of
// the pictures' own kind (RGBA, linear, clamped, one level), so a software
// GL draws it with the code it has already built for them, where a blit
// would build and keep code of its own (about 10 MB and 0.2 s here). Only
// what OpenGL ES 3.0 (and so WebGL 2) has. Needs the window's context
// current; names made in a context that is gone are forgotten, not deleted.
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>

namespace mj {

class SceneTarget {
  public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Makes it `size` (if it is not already) and binds it for drawing.
    // False, with the reason in `error`, when the driver cannot make it;
    // the binding is then left as it was.
    bool Bind(glm::ivec2 size, std::string* error);
    // What the pass drew, bottom row first.
    unsigned ColorTexture() const { return color_; }
    glm::ivec2 Size() const { return size_; }

  private:
    void Release();
    unsigned framebuffer_ = 0;
    unsigned color_ = 0;
    unsigned depth_ = 0;
    glm::ivec2 size_{0};
    uint64_t context_ = 0;
};

}  // namespace mj
