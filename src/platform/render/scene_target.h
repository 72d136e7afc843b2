#pragma once
// The framebuffer the 3D pass draws into when it is drawn at fewer pixels
// than the window (see scene_scale.h): a colour and a depth renderbuffer,
// remade when the size changes, stretched over the window by one filtered
// blit. Only what OpenGL ES 3.0 (and so WebGL 2) has. Needs the window's
// context current; names made in a context that is gone are forgotten, not
// deleted.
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
    // Stretches it over `windowSize` pixels of `framebuffer` (smoothly) and
    // leaves `framebuffer` bound.
    void BlitTo(unsigned framebuffer, glm::ivec2 windowSize) const;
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
