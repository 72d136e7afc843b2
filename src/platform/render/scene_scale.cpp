/*
 * Turns a typed setting into a chosen scale, resolves that scale against the window's size, and
 * rounds the framebuffer it implies to whole pixels.
 */
#include "platform/render/scene_scale.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace mj {

float SceneScale::For(glm::ivec2 drawable) const {
    if (chosen > 0.0f) return std::clamp(chosen, MIN, 1.0f);
    const double pixels = double(std::max(drawable.x, 0)) * std::max(drawable.y, 0);
    if (pixels <= AUTO_PIXELS) return 1.0f;
    // The square root is there because the scale applies to both axes: 1440 × 2560 has four times
    // AUTO_PIXELS, so sqrt(1/4) gives 0.5.
    return std::max(AUTO_MIN, static_cast<float>(std::sqrt(AUTO_PIXELS / pixels)));
}

glm::ivec2 SceneScale::SizeAt(glm::ivec2 drawable, float scale) {
    return {std::max(1, static_cast<int>(std::lround(drawable.x * scale))),
            std::max(1, static_cast<int>(std::lround(drawable.y * scale)))};
}

std::optional<SceneScale> ParseSceneScale(std::string_view text) {
    if (text == "auto") return SceneScale{};
    const std::string copy(text);
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    // strtof alone would also take leading spaces, signs, "inf" and "nan"; the end test below
    // refuses trailing text such as "0.5x".
    const bool startsWithNumber =
        !copy.empty() && (std::isdigit(static_cast<unsigned char>(copy[0])) || copy[0] == '.');
    if (!startsWithNumber || end != copy.c_str() + copy.size()) return std::nullopt;
    if (!(value >= SceneScale::MIN && value <= 1.0f)) return std::nullopt;
    return SceneScale{value};
}

}  // namespace mj
