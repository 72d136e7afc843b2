/*
 * Turns the shapes of a parsed source into one mesh per material. BuildModel has BuildShape make
 * each shape around its own origin, then maps its texture coordinates, rotates and moves it, and
 * appends it to the mesh of its material. Flat shapes first become contours, from OutlineElements
 * or TextContours, and Extruded gives them depth. Bad values end in Args::Fail, which does not
 * return, so the code after a check can rely on it.
 */
#include "model_builder.h"

#include <glm/gtc/matrix_transform.hpp>

#include "glyph_outline.h"
#include "outline.h"
#include "primitives.h"

namespace modelgen {
namespace {

glm::vec3 Vec3(const std::vector<double>& v) {
    return glm::vec3(v[0], v[1], v[2]);
}

float Positive(const Args& a, const std::string& key) {
    double v = a.Number(key);
    // Written as a negated comparison so that a NaN is refused too.
    if (!(v > 0)) a.Fail("'" + key + "' must be greater than 0");
    return static_cast<float>(v);
}

int Segments(const Args& a, const std::string& key, int fallback, int least) {
    int n = a.Integer(key, fallback);
    if (n < least) a.Fail("'" + key + "' must be at least " + std::to_string(least));
    return n;
}

// Elements of different kinds may be mixed; they are gathered kind by kind, not in the order they
// were written.
std::vector<Contour> OutlineElements(const Args& a) {
    std::vector<Contour> contours;
    for (const std::string& v : a.All("poly")) {
        std::vector<double> n = a.ParseList("poly", v);
        if (n.size() < 6 || n.size() % 2 != 0) a.Fail("'poly' wants at least three x,y pairs");
        Contour c;
        for (size_t i = 0; i < n.size(); i += 2) c.push_back({n[i], n[i + 1]});
        // Authors may list the corners in either direction, so the order is made uniform here.
        contours.push_back(CounterClockwise(c));
    }
    for (const std::string& v : a.All("circle")) {
        std::vector<double> n = a.ParseList("circle", v);
        if (n.size() != 3 && n.size() != 4) a.Fail("'circle' wants cx,cy,r[,segments]");
        if (!(n[2] > 0)) a.Fail("'circle' radius must be greater than 0");
        // The fourth number is optional; without it the circle gets 20 segments.
        contours.push_back(Circle({n[0], n[1]}, n[2], n.size() == 4 ? static_cast<int>(n[3]) : 20));
    }
    for (const std::string& v : a.All("capsule")) {
        std::vector<double> n = a.ParseList("capsule", v);
        if (n.size() != 5) a.Fail("'capsule' wants x1,y1,x2,y2,r");
        if (!(n[4] > 0)) a.Fail("'capsule' radius must be greater than 0");
        contours.push_back(Capsule({n[0], n[1]}, {n[2], n[3]}, n[4], 16));
    }
    for (const std::string& v : a.All("star")) {
        std::vector<double> n = a.ParseList("star", v);
        if (n.size() != 5 || n[2] < 3) a.Fail("'star' wants cx,cy,points,outer,inner");
        contours.push_back(Star({n[0], n[1]}, static_cast<int>(n[2]), n[3], n[4]));
    }
    for (const std::string& v : a.All("roundrect")) {
        std::vector<double> n = a.ParseList("roundrect", v);
        if (n.size() != 5) a.Fail("'roundrect' wants cx,cy,w,h,r");
        // The corner radius can be at most half the shorter side: a 4 by 2 rectangle allows up to
        // 1.
        if (!(n[4] > 0) || n[4] * 2 > std::min(n[2], n[3]))
            a.Fail("'roundrect' radius out of range");
        contours.push_back(RoundRect({n[0], n[1]}, {n[2], n[3]}, n[4], 4));
    }
    if (contours.empty()) a.Fail("an outline needs poly=, circle=, capsule=, star= or roundrect=");
    return contours;
}

// Letters and symbols: scaled so the outline's bounding box is `height` tall and centred.
// Curves are flattened into pieces of about CURVE_STEP world units whatever the size,
// so small print stays light and big letters stay round.
constexpr double CURVE_STEP = 0.05;

// Reads the glyphs twice, because the curve step must be in font units and the scale is known only
// once the outline has been measured.
std::vector<Contour> TextContours(const Args& a) {
    std::u32string text;
    std::vector<Contour> glyphs;
    double height = Positive(a, "height");
    auto bounds = [&](glm::dvec2& lo, glm::dvec2& hi) {
        lo = glm::dvec2(1e300);
        hi = glm::dvec2(-1e300);
        for (const Contour& c : glyphs) {
            for (const glm::dvec2& p : c) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        // Text made only of spaces has no contours and ends here; the check also keeps the height
        // used as a divisor above 0.
        if (glyphs.empty() || hi.y <= lo.y) a.Fail("the text has no visible outline");
    };
    glm::dvec2 lo, hi;
    try {
        text = DecodeUtf8(a.Text("text"));
        std::string font = a.Text("font");
        int face = a.Integer("face", 0);
        glyphs = GlyphContours(font, face, text, 1e9);  // corners only, to learn the scale
        bounds(lo, hi);
        // Converts the step into font units: an outline 1400 units tall and a height of 2 give
        // 0.05 x 1400 / 2 = 35.
        glyphs = GlyphContours(font, face, text, CURVE_STEP * (hi.y - lo.y) / height);
    } catch (const std::runtime_error& e) {
        // A SourceError already says where the fault is and passes unchanged; other errors, such
        // as those about the font, go through Fail.
        if (dynamic_cast<const SourceError*>(&e)) throw;
        a.Fail(e.what());
    }
    // Measured again because the finer curves can reach further out than the coarse ones.
    bounds(lo, hi);
    double scale = height / (hi.y - lo.y);
    glm::dvec2 centre = (lo + hi) / 2.0;
    for (Contour& c : glyphs) {
        for (glm::dvec2& p : c) p = (p - centre) * scale;
    }
    return glyphs;
}

Mesh Extruded(const Args& a, const std::vector<Contour>& contours) {
    float depth = Positive(a, "depth");
    try {
        // Errors thrown while the contours are triangulated or extruded are handed to Fail with
        // their message kept.
        return Extrude(Triangulate(contours), depth);
    } catch (const std::runtime_error& e) {
        a.Fail(e.what());
    }
}

// Each kind reads just the arguments it needs, and reading comes before building, so a bad value
// stops the shape early.
Mesh BuildShape(const ShapeSpec& s) {
    const Args& a = s.args;
    if (s.kind == "box") return Box(Vec3(a.Numbers("size", 3)));
    if (s.kind == "ellipsoid" || s.kind == "sphere") {
        glm::vec3 radii =
            s.kind == "sphere" ? glm::vec3(Positive(a, "radius")) : Vec3(a.Numbers("radii", 3));
        // Defaults to 14 and 9 segments; the checks below ask for at least 3 and 2.
        std::vector<double> seg = a.Numbers("segments", {14, 9});
        if (seg[0] < 3 || seg[1] < 2) a.Fail("'segments' too few");
        return Ellipsoid(radii, static_cast<int>(seg[0]), static_cast<int>(seg[1]));
    }
    if (s.kind == "cylinder" || s.kind == "cone") {
        float r = Positive(a, "radius");
        // A cone is a cylinder with a top radius of 0. For a cylinder the top defaults to the
        // bottom radius, which gives straight sides.
        float top = s.kind == "cone" ? 0.0f : static_cast<float>(a.Number("top", r));
        return Cylinder(r, top, Positive(a, "height"), Segments(a, "segments", 16, 3),
                        a.Integer("caps", 1) != 0, a.Integer("inside", 0) != 0);
    }
    if (s.kind == "tube") {
        float r = Positive(a, "radius"), inner = Positive(a, "inner");
        // Equal radii are refused as well, since the tube would have no wall.
        if (inner >= r) a.Fail("'inner' must be smaller than 'radius'");
        return Tube(r, inner, Positive(a, "height"), Segments(a, "segments", 32, 3));
    }
    if (s.kind == "disc") return Disc(Positive(a, "radius"), Segments(a, "segments", 32, 3));
    if (s.kind == "quad") {
        std::vector<double> size = a.Numbers("size", 2);
        return Quad(glm::vec2(size[0], size[1]));
    }
    if (s.kind == "prism") return Extruded(a, OutlineElements(a));
    if (s.kind == "text") return Extruded(a, TextContours(a));
    a.Fail("unknown shape '" + s.kind + "'");
}

}  // namespace

BuiltModel BuildModel(const ModelSource& source) {
    BuiltModel model;
    model.materials = source.materials;
    // Meshes keep the order of the materials, and GlbBytes pairs them by index.
    model.meshes.resize(source.materials.size());
    for (const ShapeSpec& s : source.shapes) {
        Mesh shape = BuildShape(s);
        const Args& a = s.args;
        std::vector<double> uv = a.Numbers("uv", {0, 0, 1, 1});
        // Has to happen before Append, while the mesh holds this shape alone; the default
        // rectangle changes nothing.
        shape.MapUv(glm::vec4(uv[0], uv[1], uv[2], uv[3]));
        glm::vec3 at = Vec3(a.Numbers("at", {0, 0, 0}));
        glm::vec3 rot = glm::radians(Vec3(a.Numbers("rot", {0, 0, 0})));
        // Comes after the last argument has been read, so that uv, at and rot count as used.
        a.CheckAllUsed();
        // Each call multiplies on the right, so a point is turned about x, then y, then z, and
        // moved last. With at 1,0,0 and rot 0,0,90 the point (1,0,0) turns to (0,1,0) and ends at
        // (1,1,0).
        glm::mat4 m = glm::translate(glm::mat4(1), at);
        m = glm::rotate(m, rot.z, {0, 0, 1});
        m = glm::rotate(m, rot.y, {0, 1, 0});
        m = glm::rotate(m, rot.x, {1, 0, 0});
        for (size_t i = 0; i < source.materials.size(); ++i) {
            if (source.materials[i].name == s.material) model.meshes[i].Append(shape, m);
        }
    }
    for (size_t i = 0; i < model.materials.size(); ++i) {
        // Empty means no triangles, so a material whose shapes produced none is refused too, with
        // the line of the material itself.
        if (model.meshes[i].Empty()) {
            throw SourceError(source.file, model.materials[i].line,
                              "material '" + model.materials[i].name + "' is never used");
        }
    }
    return model;
}

}  // namespace modelgen
