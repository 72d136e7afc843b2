/*
 * Merges overlapping closed contours into clean, triangulated regions and gives them thickness,
 * using the GLU tessellator. Triangulate drives it twice through RunTessellator: the first pass
 * yields just the merged boundary loops, and the second fills those loops, once cleaned, with
 * triangles. Both passes share the same callbacks, which find their output through the TessState
 * handed over as user data. Extrude then builds the caps from the triangles and the walls from the
 * same cleaned loops, so both start from the same points.
 */
#include "outline.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>

namespace modelgen {
namespace {

constexpr double PI = 3.14159265358979323846;
// Neighbouring wall faces closer than this share their normal (curves look round).
const double SMOOTH_COS = std::cos(35.0 * PI / 180.0);

struct TessVertex {
    double xyz[3];
    int index;
};

// Output of one tessellator run. points must be set, and exactly one of loops and triangles; that
// choice tells the callbacks which kind of pass is running.
struct TessState {
    std::deque<TessVertex> store;  // stable addresses for the tessellator
    std::vector<glm::dvec2>* points = nullptr;
    std::vector<Contour>* loops = nullptr;
    std::vector<int>* triangles = nullptr;
    GLenum error = 0;
};

// Gives the vertex the next index into points, so index and position stay in step. The tessellator
// holds the returned pointer until the polygon ends, so store may grow during a run but must not
// lose elements.
TessVertex* NewVertex(TessState& s, glm::dvec2 p) {
    int index = static_cast<int>(s.points->size());
    s.points->push_back(p);
    s.store.push_back({{p.x, p.y, 0.0}, index});
    return &s.store.back();
}

// A boundary pass begins one primitive per closed loop, so each call opens a new contour. A
// triangle pass needs no grouping, since its indices simply run on in threes.
void GLAPIENTRY OnBegin(GLenum, void* data) {
    auto* s = static_cast<TessState*>(data);
    if (s->loops) s->loops->emplace_back();
}
void GLAPIENTRY OnVertex(void* vertex, void* data) {
    auto* s = static_cast<TessState*>(data);
    auto* v = static_cast<TessVertex*>(vertex);
    if (s->loops) {
        s->loops->back().push_back({v->xyz[0], v->xyz[1]});
    } else {
        s->triangles->push_back(v->index);
    }
}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}  // its presence forces plain triangles
// Called where edges cross or vertices coincide. The new point is appended like an input vertex,
// so triangles can index it; the neighbours and weights are ignored because a vertex carries
// nothing but its position.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto* s = static_cast<TessState*>(data);
    *out = NewVertex(*s, {coords[0], coords[1]});
}
// Just stores the code, so that RunTessellator can delete the tessellator before it throws.
void GLAPIENTRY OnError(GLenum code, void* data) {
    static_cast<TessState*>(data)->error = code;
}

void RunTessellator(TessState& s, const std::vector<Contour>& contours, bool boundaryOnly) {
    GLUtesselator* tess = gluNewTess();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, boundaryOnly ? GL_TRUE : GL_FALSE);
    // Fixing the normal at +z makes outer loops and triangles come out counter-clockwise in x/y,
    // rather than relative to a normal computed from the input points.
    gluTessNormal(tess, 0, 0, 1);
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(OnBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(OnError));
    if (!boundaryOnly) {
        gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(OnEdgeFlag));
    }
    gluTessBeginPolygon(tess, &s);
    for (const Contour& c : contours) {
        gluTessBeginContour(tess);
        for (const glm::dvec2& p : c) {
            TessVertex* v = NewVertex(s, p);
            gluTessVertex(tess, v->xyz, v);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (s.error != 0) {
        throw std::runtime_error(std::string("outline tessellation failed: ") +
                                 reinterpret_cast<const char*>(gluErrorString(s.error)));
    }
}

// Drops repeated points and points lying on the line through their neighbours, which
// would otherwise leave slivers and unmatched wall edges.
Contour Clean(const Contour& in) {
    Contour out;
    for (const glm::dvec2& p : in) {
        if (out.empty() || glm::length(p - out.back()) > 1e-9) out.push_back(p);
    }
    while (out.size() > 1 && glm::length(out.front() - out.back()) <= 1e-9) out.pop_back();
    // Erasing a point gives its neighbours new edges and makes the index step over the next point,
    // so passes repeat until one removes nothing. In (0,0), (1,0), (2,0), (2,2) the point (1,0)
    // has cross 0 and dot 1, so it goes and a triangle remains.
    bool changed = true;
    while (changed && out.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
            const glm::dvec2& a = out[(i + out.size() - 1) % out.size()];
            const glm::dvec2& b = out[i];
            const glm::dvec2& c = out[(i + 1) % out.size()];
            glm::dvec2 ab = b - a, bc = c - b;
            double cross = ab.x * bc.y - ab.y * bc.x;
            // Scaling by both edge lengths makes this a limit on the sine of the turn, whatever
            // the size of the outline. The dot test keeps a point where the path doubles straight
            // back.
            if (std::abs(cross) <= 1e-12 * glm::length(ab) * glm::length(bc) + 1e-18 &&
                glm::dot(ab, bc) > 0) {
                out.erase(out.begin() + static_cast<long>(i));
                changed = true;
            }
        }
    }
    return out;
}

// Shoelace sum, positive for counter-clockwise contours. The unit square from (0,0) gives terms 0,
// 1, 1, 0, hence 2 / 2 = 1. An empty contour gives 0.
double SignedArea(const Contour& c) {
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const glm::dvec2& p = c[i];
        const glm::dvec2& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

}  // namespace

Contour CounterClockwise(Contour c) {
    if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
    return c;
}

// The boundary must be cleaned between the passes: triangulating first would leave the caps with
// points that the walls no longer have. The first pass writes its vertices to a scratch list, so
// t.points starts with the cleaned boundary points at index 0.
Triangulation Triangulate(const std::vector<Contour>& contours) {
    Triangulation t;
    std::vector<Contour> loops;
    {
        std::vector<glm::dvec2> scratch;
        TessState s;
        s.points = &scratch;
        s.loops = &loops;
        RunTessellator(s, contours, true);
    }
    for (const Contour& loop : loops) {
        Contour c = Clean(loop);
        if (c.size() >= 3) t.boundary.push_back(std::move(c));
    }
    if (t.boundary.empty()) throw std::runtime_error("outline encloses no area");
    // The loops keep their orientation from the first pass, so the nonzero rule counts 1 inside
    // the region and 0 inside a hole, and holes stay open.
    TessState s;
    s.points = &t.points;
    s.triangles = &t.triangles;
    RunTessellator(s, t.boundary, false);
    if (t.triangles.empty()) throw std::runtime_error("outline encloses no area");
    return t;
}

Mesh Extrude(const Triangulation& shape, double depth) {
    Mesh mesh;
    glm::dvec2 lo(1e300), hi(-1e300);
    for (const Contour& c : shape.boundary) {
        for (const glm::dvec2& p : c) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // The lower limit keeps capUv from dividing by zero when the outline has no width or height.
    glm::dvec2 span = glm::max(hi - lo, glm::dvec2(1e-9));
    float front = static_cast<float>(-depth / 2), back = static_cast<float>(depth / 2);
    auto at = [](glm::dvec2 p, float z) {
        return glm::vec3(static_cast<float>(-p.x), static_cast<float>(p.y), z);
    };
    auto capUv = [&](glm::dvec2 p) { return glm::vec2((p - lo) / span); };

    // Caps: one vertex per tessellator point and side.
    std::vector<uint32_t> frontIdx, backIdx;
    for (const glm::dvec2& p : shape.points) {
        frontIdx.push_back(mesh.Add({at(p, front), {0, 0, -1}, capUv(p)}));
        // u is flipped on the back cap, so a picture also reads left to right for a viewer
        // standing behind the slab.
        glm::vec2 uv = capUv(p);
        backIdx.push_back(mesh.Add({at(p, back), {0, 0, 1}, {1.0f - uv.x, uv.y}}));
    }
    for (size_t i = 0; i + 2 < shape.triangles.size(); i += 3) {
        int a = shape.triangles[i], b = shape.triangles[i + 1], c = shape.triangles[i + 2];
        mesh.Triangle(frontIdx[a], frontIdx[b], frontIdx[c]);
        mesh.Triangle(backIdx[a], backIdx[c], backIdx[b]);
    }

    // Walls: outward normal of edge p->q of a counter-clockwise contour is (dy, -dx),
    // mirrored in x like the positions.
    for (const Contour& c : shape.boundary) {
        size_t n = c.size();
        std::vector<glm::dvec2> edgeNormal(n);
        double total = 0;
        std::vector<double> along(n + 1, 0.0);
        // Edge i runs from point i to the next one, wrapping at the end. Its length must not be
        // zero or normalize would divide by zero, which is why Clean drops repeated points. Holes
        // run clockwise, so the same formula points into the hole, away from the material.
        for (size_t i = 0; i < n; ++i) {
            glm::dvec2 d = c[(i + 1) % n] - c[i];
            edgeNormal[i] = glm::normalize(glm::dvec2(d.y, -d.x));
            total += glm::length(d);
            along[i + 1] = total;
        }
        // Normal at one end of an edge. Edges prev and vertex meet at that point; if they turn by
        // less than 35 degrees both walls get the average, otherwise each keeps its own. A
        // 24-sided circle turns 15 degrees per point and looks round, while a square's corner has
        // dot 0 and stays sharp.
        auto wallNormal = [&](size_t vertex, size_t edge) {
            size_t prev = (vertex + n - 1) % n;
            glm::dvec2 a = edgeNormal[prev], b = edgeNormal[vertex];
            glm::dvec2 nrm = glm::dot(a, b) > SMOOTH_COS ? glm::normalize(a + b) : edgeNormal[edge];
            return glm::vec3(static_cast<float>(-nrm.x), static_cast<float>(nrm.y), 0.0f);
        };
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            glm::vec3 ni = wallNormal(i, i), nj = wallNormal(j, i);
            float ui = static_cast<float>(along[i] / total);
            // Reads along[i + 1], not along[j], so the last wall ends at u = 1 instead of falling
            // back to 0. On a square the last wall runs from 0.75 to 1.
            float uj = static_cast<float>(along[i + 1] / total);
            uint32_t a = mesh.Add({at(c[i], front), ni, {ui, 0}});
            uint32_t b = mesh.Add({at(c[j], front), nj, {uj, 0}});
            uint32_t bb = mesh.Add({at(c[j], back), nj, {uj, 1}});
            uint32_t ab = mesh.Add({at(c[i], back), ni, {ui, 1}});
            mesh.Triangle(a, b, bb);
            mesh.Triangle(a, bb, ab);
        }
    }
    return mesh;
}

Contour Circle(glm::dvec2 centre, double radius, int segments) {
    Contour c;
    for (int i = 0; i < segments; ++i) {
        double a = 2 * PI * i / segments;
        c.push_back(centre + radius * glm::dvec2(std::cos(a), std::sin(a)));
    }
    return c;
}

// Two half circles, round b and then round a, each with half + 1 points; the straight sides are
// the jumps between them. With segments = 8, half is 4 and the contour has 10 points.
Contour Capsule(glm::dvec2 a, glm::dvec2 b, double radius, int segments) {
    glm::dvec2 d = b - a;
    double base = std::atan2(d.y, d.x);
    Contour c;
    int half = std::max(2, segments / 2);
    for (int i = 0; i <= half; ++i) {
        double t = base - PI / 2 + PI * i / half;
        c.push_back(b + radius * glm::dvec2(std::cos(t), std::sin(t)));
    }
    for (int i = 0; i <= half; ++i) {
        double t = base + PI / 2 + PI * i / half;
        c.push_back(a + radius * glm::dvec2(std::cos(t), std::sin(t)));
    }
    return c;
}

// Outer and inner points alternate, starting with an outer one straight up. Five points give 10
// vertices, 36 degrees apart.
Contour Star(glm::dvec2 centre, int points, double outer, double inner) {
    Contour c;
    for (int i = 0; i < points * 2; ++i) {
        double a = PI / 2 + PI * i / points;
        double r = i % 2 == 0 ? outer : inner;
        c.push_back(centre + r * glm::dvec2(std::cos(a), std::sin(a)));
    }
    return c;
}

// Corner k is the centre of the arc from 90k to 90(k + 1) degrees, so the corner order must match
// the angles. For size 4 by 2 and radius 0.5 the centres lie at (±1.5, ±0.5). segments must be at
// least 1, and the radius at most half the shorter side.
Contour RoundRect(glm::dvec2 centre, glm::dvec2 size, double radius, int segments) {
    glm::dvec2 h = size / 2.0 - glm::dvec2(radius);
    const glm::dvec2 corners[4] = {{h.x, h.y}, {-h.x, h.y}, {-h.x, -h.y}, {h.x, -h.y}};
    Contour c;
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= segments; ++i) {
            double a = PI / 2 * k + PI / 2 * i / segments;
            c.push_back(centre + corners[k] + radius * glm::dvec2(std::cos(a), std::sin(a)));
        }
    }
    return c;
}

}  // namespace modelgen
