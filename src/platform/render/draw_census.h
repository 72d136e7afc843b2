#pragma once
// A count of what one frame fills, draw by draw, for finding where a frame's
// pixels go. With MOJITOSS_DRAW_CENSUS=N in the environment the renderer
// counts the N-th frame it draws (from 0) and logs one line per draw (which
// pass, what was drawn, blended or not, the texture's size, its size on the
// screen, the pixels written) and a summary per pass: pixels over the
// window's, which is the frame's overdraw. Costs nothing on other frames.
// The counted frame is drawn whole; the boxes the redraw plan gave it
// (redraw_plan.h) are logged first.
//
// Pixels come from a GL_SAMPLES_PASSED query around each draw where the GL
// has one (desktop GL; GLES and WebGL do not), so a surface hidden by the
// depth test counts only what shows; without the query a draw counts -1
// and only the pictures' own areas (`screen`) are summed. Main thread, in
// the renderer's context.
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/render/redraw_plan.h"

namespace mj {

class DrawCensus {
  public:
    // The frame the environment asks to be counted, or -1 for none. A value
    // that is not a number is said once and counts nothing.
    static long FrameFromEnvironment();

    struct Draw {
        std::string pass;  // "clear", "scene", "compose", "pictures"
        std::string what;  // a resource path, or what the draw is
        bool blended = false;
        glm::ivec2 texture{0};   // its size in texels; 0 for none
        glm::vec2 screen{0.0f};  // its extent on the screen in pixels, where known
        long pixels = -1;        // written by the draw; -1 when not counted
    };

    // Around one draw call: Begin() starts the count, End() closes it and
    // keeps `draw` with what was counted.
    void Begin();
    void End(Draw draw);
    // The lines for the frame, then the summary; forgets them.
    void Report(glm::ivec2 window, glm::ivec2 scene);
    // The boxes a frame changed in `areas` places would be drawn in.
    static void ReportPlan(const RedrawPlan& plan, size_t areas, glm::ivec2 window);

  private:
    unsigned query_ = 0;
    bool counting_ = false;
    std::vector<Draw> draws_;
};

}  // namespace mj
