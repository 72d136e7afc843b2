/*
 * Looks a colour up by index and writes it to the renderer's first material, doing nothing without
 * one.
 */
#include "play/change_color.h"

#include "platform/scene/mesh_renderer.h"

glm::vec4 CS_ChangeColor::ColorOf(int theColor) {
    static constexpr glm::vec4 COLORS[] = {
        {1.0f, 0.4f, 0.4f, 0}, {0.4f, 0.6f, 1.0f, 0}, {1.0f, 0.9f, 0.4f, 0},
        {0.5f, 1.0f, 0.6f, 0}, {1.0f, 0.7f, 0.9f, 0},
    };
    // The bound must match the five table rows; index 100, set at first frame, falls through to
    // the default.
    if (theColor >= 0 && theColor < 5) return COLORS[theColor];
    return {1.0f, 0.7f, 0.6f, 0};
}

void CS_ChangeColor::SetColor(int theColor) {
    auto* renderer = GetObject().Get<mj::MeshRenderer>();
    if (!renderer || renderer->Materials().empty()) return;
    renderer->Materials()[0].color = ColorOf(theColor);
}
