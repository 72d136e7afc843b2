/*
 * Counts the pixels that draws write and logs them per draw and per pass. FrameFromEnvironment()
 * reads which frame to count; a draw call then goes between Begin() and End(), which reads the
 * sample query and keeps the draw, and Report() logs the kept draws and empties the list. Where no
 * query is running, End() keeps the draw with the pixel count it came with. ReportPlan() stands
 * apart and logs only the plan it is handed.
 */
#include "platform/render/draw_census.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/core/log.h"
#include "platform/render/gl_api.h"

namespace mj {
namespace {

bool HasSampleCounts() {
    if (GL_ES_ONLY) return false;
#ifndef __EMSCRIPTEN__
    // epoxy answers for the current GL context, so one must be current by the time Begin() is
    // called.
    return epoxy_is_desktop_gl();
#else
    return false;
#endif
}

std::string Fixed(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

}  // namespace

long DrawCensus::FrameFromEnvironment() {
    const char* text = std::getenv("MOJITOSS_DRAW_CENSUS");
    if (!text || !*text) return -1;
    char* end = nullptr;
    const long frame = std::strtol(text, &end, 10);
    // strtol() stops at the first character it cannot use: "12" leaves end at the terminator,
    // while "12a" leaves it at the a and is refused instead of being read as 12.
    if (*end != '\0' || frame < 0) {
        Log(std::string("draw census: MOJITOSS_DRAW_CENSUS wants a frame number from 0, got \"") +
            text + "\"; nothing is counted");
        return -1;
    }
    return frame;
}

void DrawCensus::Begin() {
    if (!HasSampleCounts()) return;
#ifndef __EMSCRIPTEN__
    // Made at first use and then used again, since End() has read the result before the next
    // Begin(). GL runs only one query of this target at a time, so the pairs must not nest.
    if (!query_) glGenQueries(1, &query_);
    glBeginQuery(GL_SAMPLES_PASSED, query_);
    counting_ = true;
#endif
}

void DrawCensus::End(Draw draw) {
#ifndef __EMSCRIPTEN__
    if (counting_) {
        glEndQuery(GL_SAMPLES_PASSED);
        GLuint samples = 0;
        // Asking for the result waits until the GPU has finished the draw.
        glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &samples);
        draw.pixels = static_cast<long>(samples);
        counting_ = false;
    }
#endif
    draws_.push_back(std::move(draw));
}

void DrawCensus::Report(glm::ivec2 window, glm::ivec2 scene) {
    struct Sum {
        long draws = 0, pixels = 0, blendedPixels = 0;
        double area = 0.0;
    };
    // Sorted by name, so the summary lists passes alphabetically and not in drawing order.
    std::map<std::string, Sum> passes;
    for (const Draw& d : draws_) {
        std::string line = "draw census: " + d.pass + " " + d.what +
                           (d.blended ? " blended" : " opaque") + " texture " +
                           std::to_string(d.texture.x) + "x" + std::to_string(d.texture.y);
        if (d.screen.x > 0.0f)
            line += " on screen " + Fixed(d.screen.x, 0) + "x" + Fixed(d.screen.y, 0);
        line += " pixels " + std::to_string(d.pixels);
        Log(line);
        Sum& s = passes[d.pass];
        ++s.draws;
        s.area += double(d.screen.x) * d.screen.y;
        // An uncounted draw holds -1, which would take a pixel off the sums; it still adds to the
        // draws and the area.
        if (d.pixels > 0) {
            s.pixels += d.pixels;
            if (d.blended) s.blendedPixels += d.pixels;
        }
    }
    const double windowPixels = double(window.x) * window.y;
    Log("draw census: window " + std::to_string(window.x) + "x" + std::to_string(window.y) +
        ", 3D scene " + std::to_string(scene.x) + "x" + std::to_string(scene.y));
    for (const auto& [pass, s] : passes)
        Log("draw census: " + pass + ": " + std::to_string(s.draws) + " draws, " +
            std::to_string(s.pixels) + " pixels (" + Fixed(s.pixels / windowPixels, 2) +
            " windows), blended " + std::to_string(s.blendedPixels) + ", picture area " +
            Fixed(s.area / windowPixels, 2) + " windows");
    draws_.clear();
}

void DrawCensus::ReportPlan(const RedrawPlan& plan, size_t areas, glm::ivec2 window) {
    if (plan.whole) {
        Log("draw census: " + std::to_string(areas) + " changed areas: the plan draws it whole");
        return;
    }
    long pixels = 0;
    std::string boxes;
    for (const PixelBox& b : plan.boxes) {
        pixels += b.Area();
        boxes += " " + std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) +
                 "x" + std::to_string(b.h);
    }
    // The floor of 1 keeps an empty window from dividing by zero. Boxes of 240000 pixels in an
    // 800x600 window give 0.500.
    const double share = double(pixels) / std::max(1.0, double(window.x) * double(window.y));
    Log("draw census: " + std::to_string(areas) + " changed areas: the plan draws " +
        std::to_string(plan.boxes.size()) + " boxes, " + std::to_string(pixels) + " pixels (" +
        Fixed(share, 3) + " windows), from the bottom-left:" + boxes);
}

}  // namespace mj
