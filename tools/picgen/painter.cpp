/*
 * Paints a picture by looking up each statement's word in a table of drawing functions and calling
 * the match with a shared Canvas. The functions read their keys from the statement, expand
 * placeholders with the picture's variables, and build cairo paths that they fill or stroke.
 * Statements paint in list order, so later ones cover earlier ones. PaintPicture sets the scale
 * once, which lets the functions work in logical units, and it isolates each statement's cairo
 * state. Any failure leaves by exception, after the surface has been released.
 */
#include "painter.h"

#include <cmath>
#include <functional>
#include <map>

#include "text_box.h"

namespace picgen {

namespace {

constexpr double PI = 3.14159265358979323846;

// Everything a drawing statement needs: the context, the picture and its values.
struct Canvas {
    cairo_t* cr;
    // Both are references, so a Canvas is valid only while the picture and library given to
    // PaintPicture are.
    const PictureSpec& spec;
    const Library& library;

    std::string Text(const Statement& s, const std::string& key) const {
        return Expand(s.Get(key), spec.vars, spec.language, s);
    }
    // Placeholders are expanded before the colour is parsed, so a series can vary a colour by
    // item, and the expanded text may be a palette name.
    Colour ColourOf(const Statement& s, const std::string& key) const {
        return ParseColour(Expand(s.Get(key), spec.vars, spec.language, s), library.colours, s);
    }
    void Source(const Colour& c) const { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
    Box BoxOf(const Statement& s, const std::string& key = "rect") const {
        // Without the key the box is the whole picture, in logical units rather than pixels.
        if (!s.Has(key)) return {0, 0, spec.width, spec.height};
        auto v = s.Numbers(key, 4);
        return {v[0], v[1], v[2], v[3]};
    }
    // Fills with colour= and strokes with line= (width=) the current path.
    void FillAndStroke(const Statement& s) const {
        if (!s.Has("colour") && !s.Has("line")) s.Fail("'" + s.word + "' needs colour= or line=");
        if (s.Has("colour")) {
            Source(ColourOf(s, "colour"));
            // The path is kept so that line= can stroke the same outline. The stroke comes second
            // and is centred on the edge, so its inner half lies over the fill.
            cairo_fill_preserve(cr);
        }
        if (s.Has("line")) {
            Source(ColourOf(s, "line"));
            cairo_set_line_width(cr, s.NumberOr("width", 2));
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke_preserve(cr);
        }
        // cairo_restore does not bring back an earlier path, so a path left here would leak into
        // the next statement's drawing.
        cairo_new_path(cr);
    }
};

void RoundRect(cairo_t* cr, const Box& b, double r) {
    // The radius is held to half the shorter side, so the corners never overlap: a 100x40 box with
    // r=50 gets 20 and has round ends. Zero or less gives a plain rectangle.
    r = std::min(r, std::min(b.w, b.h) / 2);
    if (r <= 0) {
        cairo_rectangle(cr, b.x, b.y, b.w, b.h);
        return;
    }
    // Starts a fresh figure, as cairo_arc would otherwise draw a line from the current point to
    // the arc. The four arcs run clockwise from the top right corner, and cairo joins them with
    // the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, b.x + b.w - r, b.y + r, r, -PI / 2, 0);
    cairo_arc(cr, b.x + b.w - r, b.y + b.h - r, r, 0, PI / 2);
    cairo_arc(cr, b.x + r, b.y + b.h - r, r, PI / 2, PI);
    cairo_arc(cr, b.x + r, b.y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

// A deterministic generator for patterns (spots, noise): the same seed gives the
// same picture on every machine.
struct Pcg {
    uint64_t state;
    explicit Pcg(uint64_t seed) : state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    // Returns a value from 0 up to but not including 1. Each call advances the state, so adding,
    // dropping or reordering calls in a pattern changes everything drawn after that point for the
    // same seed.
    double Next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        uint32_t x = static_cast<uint32_t>(((state >> 18u) ^ state) >> 27u);
        uint32_t rot = static_cast<uint32_t>(state >> 59u);
        // Rotates right by rot bits. The mask keeps the left shift below 32: with rot 0 it becomes
        // 0 instead of 32, which would be undefined for a 32-bit value.
        x = (x >> rot) | (x << ((32 - rot) & 31));
        return x / 4294967296.0;
    }
};

// Collects the text keys of a statement with their defaults. Outline and shadow are set only when
// their colour is given, so outline_width= or shadow_offset= alone has no effect here.
TextStyle StyleOf(const Canvas& c, const Statement& s) {
    TextStyle t;
    t.size = s.NumberOr("size", 40);
    t.minSize = s.NumberOr("min", 9);
    t.bold = s.GetOr("weight", "bold") != "regular";
    std::string align = s.GetOr("align", "center");
    if (align != "left" && align != "center" && align != "right")
        s.Fail("align= is left, center or right");
    t.align = align[0] == 'c' ? 'c' : align[0];
    t.wrap = s.NumberOr("wrap", 1) != 0;
    t.lineSpacing = s.NumberOr("spacing", 1.0);
    t.fill = s.Has("colour") ? c.ColourOf(s, "colour") : Colour{1, 1, 1, 1};
    if (s.Has("outline")) {
        t.outline = c.ColourOf(s, "outline");
        t.outlineWidth = s.NumberOr("outline_width", 3);
    }
    if (s.Has("shadow")) {
        t.shadow = c.ColourOf(s, "shadow");
        t.shadowOffset = s.NumberOr("shadow_offset", 3);
    }
    // A picture without a language has 0 here and is set as 'e'.
    t.language = c.spec.language ? c.spec.language : 'e';
    std::string fit = s.GetOr("fit", "box");
    if (fit != "box" && fit != "ink") s.Fail("fit= is box or ink");
    t.fitInk = fit == "ink";
    // Ink fitting is for a single line, so it overrides even an explicit wrap=1.
    if (t.fitInk) t.wrap = false;
    return t;
}

// The text of a statement: t= for every language, or e= / j= in a language picture.
std::string ChooseText(const Canvas& c, const Statement& s) {
    // t= wins when e= or j= are given as well.
    if (s.Has("t")) return c.Text(s, "t");
    if (!c.spec.language) s.Fail("a picture of both languages takes t=, not e= / j=");
    std::string key(1, c.spec.language);
    if (!s.Has(key)) s.Fail("text needs " + key + "= in " + c.spec.path);
    return c.Text(s, key);
}

void DrawText(const Canvas& c, const Statement& s, const std::string& text, const Box& box,
              const TextStyle& style) {
    // Glyphs are checked before anything is drawn, so a missing character is reported as such and
    // not as a text that does not fit.
    if (!HasAllGlyphs(c.cr, text, style)) s.Fail("no font has every character of \"" + text + "\"");
    if (!DrawTextBox(c.cr, text, box, style))
        s.Fail("\"" + text + "\" does not fit " + std::to_string(int(box.w)) + "x" +
               std::to_string(int(box.h)) + " in " + c.spec.path);
}

void Polygon(cairo_t* cr, const std::vector<double>& p, const Statement& s, bool close) {
    // Two points are the least; an odd count would leave an x without its y.
    if (p.size() < 4 || p.size() % 2) s.Fail("points= needs pairs of numbers");
    cairo_move_to(cr, p[0], p[1]);
    for (size_t i = 2; i + 1 < p.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
    if (close) cairo_close_path(cr);
}

using Op = std::function<void(const Canvas&, const Statement&)>;

// The table is built on the first call and shared by all pictures. Its functions capture nothing
// and take their state from the canvas and statement. A new drawing word needs just an entry here,
// since PaintPicture finds it by name.
const std::map<std::string, Op>& Ops() {
    static const std::map<std::string, Op> ops = {
        {"fill",
         [](const Canvas& c, const Statement& s) {
             // Paints the whole surface without regard to a rect; a translucent colour blends with
             // what is already there.
             c.Source(c.ColourOf(s, "colour"));
             cairo_paint(c.cr);
         }},
        {"box",
         [](const Canvas& c, const Statement& s) {
             Box b = c.BoxOf(s);
             double r = s.NumberOr("r", 0);
             if (s.Has("drop")) {  // a soft shadow below the box
                 double d = s.Number("drop");
                 c.Source({0, 0, 0, 0.22});
                 // Drawn before the box, so only the part that sticks out by d, or shows through a
                 // translucent box, is seen.
                 RoundRect(c.cr, {b.x, b.y + d, b.w, b.h}, r);
                 cairo_fill(c.cr);
             }
             RoundRect(c.cr, b, r);
             c.FillAndStroke(s);
         }},
        {"gradient",
         [](const Canvas& c, const Statement& s) {
             Box b = c.BoxOf(s);
             Colour top = c.ColourOf(s, "top"), bottom = c.ColourOf(s, "bottom");
             // The axis is vertical, so x plays no part. Its ends are the box's edges, which puts
             // top= and bottom= exactly there.
             cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
             cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
             cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
             RoundRect(c.cr, b, s.NumberOr("r", 0));
             cairo_set_source(c.cr, p);
             cairo_fill(c.cr);
             // Gives up this function's reference; the context holds its own for as long as the
             // pattern is its source.
             cairo_pattern_destroy(p);
         }},
        {"circle",
         [](const Canvas& c, const Statement& s) {
             auto p = s.Numbers("c", 2);
             cairo_new_sub_path(c.cr);
             cairo_arc(c.cr, p[0], p[1], s.Number("r"), 0, 2 * PI);
             c.FillAndStroke(s);
         }},
        {"ellipse",
         [](const Canvas& c, const Statement& s) {
             auto p = s.Numbers("c", 2);
             // A unit circle is stretched into the ellipse. The restore comes before FillAndStroke
             // because the path keeps its shape, while a line stroked under the scaling would be
             // thicker along the longer radius.
             cairo_save(c.cr);
             cairo_translate(c.cr, p[0], p[1]);
             cairo_rotate(c.cr, s.NumberOr("turn", 0) * PI / 180);
             cairo_scale(c.cr, s.Number("rx"), s.Number("ry"));
             cairo_new_sub_path(c.cr);
             cairo_arc(c.cr, 0, 0, 1, 0, 2 * PI);
             cairo_restore(c.cr);
             c.FillAndStroke(s);
         }},
        {"poly",
         [](const Canvas& c, const Statement& s) {
             Polygon(c.cr, s.Numbers("points"), s, true);
             c.FillAndStroke(s);
         }},
        {"line",
         [](const Canvas& c, const Statement& s) {
             // The path stays open, and colour= is the stroke colour here, not a fill.
             Polygon(c.cr, s.Numbers("points"), s, false);
             c.Source(c.ColourOf(s, "colour"));
             cairo_set_line_width(c.cr, s.NumberOr("width", 2));
             cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
             cairo_set_line_join(c.cr, CAIRO_LINE_JOIN_ROUND);
             cairo_stroke(c.cr);
         }},
        {"arc",
         [](const Canvas& c, const Statement& s) {
             auto p = s.Numbers("c", 2);
             cairo_new_sub_path(c.cr);
             // Angles are in degrees, 0 pointing right and growing clockwise as y runs down. If
             // to= is below from=, cairo adds full turns: from=270 to=90 draws the right half, 270
             // to 450.
             cairo_arc(c.cr, p[0], p[1], s.Number("r"), s.Number("from") * PI / 180,
                       s.Number("to") * PI / 180);
             c.Source(c.ColourOf(s, "colour"));
             cairo_set_line_width(c.cr, s.NumberOr("width", 2));
             cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
             cairo_stroke(c.cr);
         }},
        {"star",
         [](const Canvas& c, const Statement& s) {
             auto p = s.Numbers("c", 2);
             int n = static_cast<int>(s.NumberOr("points", 5));
             if (n < 3) s.Fail("a star needs 3 points or more");
             double outer = s.Number("r"), inner = s.NumberOr("inner", outer * 0.45);
             double turn = s.NumberOr("turn", 0) * PI / 180;
             // Outer and inner corners alternate, so n points take 2n steps of 180/n degrees: 36
             // for five points. The quarter turn subtracted below makes the first point face up
             // when turn= is 0.
             for (int i = 0; i < 2 * n; ++i) {
                 double a = turn - PI / 2 + i * PI / n;
                 double r = i % 2 ? inner : outer;
                 double x = p[0] + r * std::cos(a), y = p[1] + r * std::sin(a);
                 i ? cairo_line_to(c.cr, x, y) : cairo_move_to(c.cr, x, y);
             }
             cairo_close_path(c.cr);
             c.FillAndStroke(s);
         }},
        {"text",
         [](const Canvas& c, const Statement& s) {
             DrawText(c, s, ChooseText(c, s), c.BoxOf(s), StyleOf(c, s));
         }},
        // A pressable face inside its hit area: a darker lip below, a light sheen on
        // top and the label centred on the face.
        {"button",
         [](const Canvas& c, const Statement& s) {
             Box hit = c.BoxOf(s);
             double inset = s.NumberOr("inset", 6), depth = s.NumberOr("depth", 6);
             double r = s.NumberOr("r", 22);
             Colour face = c.ColourOf(s, "colour");
             Colour lip = s.Has("lip") ? c.ColourOf(s, "lip") : face.Shade(0.72);
             // With the defaults a 200x80 hit area gives a 188x68 lip and a 188x62 face, leaving 6
             // units of lip visible below it.
             Box outer{hit.x + inset, hit.y + inset, hit.w - 2 * inset, hit.h - 2 * inset};
             Box top{outer.x, outer.y, outer.w, outer.h - depth};
             // The layers go from back to front: shadow, lip, face, sheen, label. Each hides most
             // of the one before, so the order matters.
             c.Source({0, 0, 0, 0.18});
             RoundRect(c.cr, {outer.x, outer.y + 3, outer.w, outer.h}, r);
             cairo_fill(c.cr);
             c.Source(lip);
             RoundRect(c.cr, outer, r);
             cairo_fill(c.cr);
             c.Source(face);
             RoundRect(c.cr, top, r);
             cairo_fill(c.cr);
             c.Source({1, 1, 1, 0.22});
             RoundRect(c.cr, {top.x + 6, top.y + 4, top.w - 12, top.h * 0.42}, r * 0.7);
             cairo_fill(c.cr);
             if (s.Has("t") || s.Has("e") || s.Has("j")) {
                 TextStyle style = StyleOf(c, s);
                 // colour= is the face here; the label is white unless text= says.
                 style.fill = s.Has("text") ? c.ColourOf(s, "text") : Colour{1, 1, 1, 1};
                 // StyleOf leaves the outline alone without outline=, so the label is edged in the
                 // lip colour, at 2.5 rather than the 3 used with an explicit outline.
                 if (!s.Has("outline")) {
                     style.outline = lip;
                     style.outlineWidth = s.NumberOr("outline_width", 2.5);
                 }
                 double padX = s.NumberOr("pad", 12);
                 Box label{top.x + padX, top.y + 4, top.w - 2 * padX, top.h - 8};
                 // An explicit label= replaces the padded box, so pad= then has no effect.
                 if (s.Has("label")) {  // label box relative to the hit area
                     auto v = s.Numbers("label", 4);
                     label = {hit.x + v[0], hit.y + v[1], v[2], v[3]};
                 }
                 DrawText(c, s, ChooseText(c, s), label, style);
             }
         }},
        {"stripes",
         [](const Canvas& c, const Statement& s) {
             Box b = c.BoxOf(s);
             double w = s.Number("width"), gap = s.Number("gap");
             double angle = s.NumberOr("angle", 0) * PI / 180;
             cairo_save(c.cr);
             // The clip is set before the rotation, so the box stays upright while the stripes
             // inside it turn.
             cairo_rectangle(c.cr, b.x, b.y, b.w, b.h);
             cairo_clip(c.cr);
             cairo_translate(c.cr, b.x + b.w / 2, b.y + b.h / 2);
             cairo_rotate(c.cr, angle);
             // Half the box's diagonal is at most (w + h) / 2, so stripes reaching w + h from the
             // centre cover the box at any angle and leave room for a phase shift.
             double reach = b.w + b.h;
             double phase = s.NumberOr("phase", 0);
             for (double x = -reach + phase; x < reach; x += w + gap)
                 cairo_rectangle(c.cr, x, -reach, w, 2 * reach);
             c.Source(c.ColourOf(s, "colour"));
             cairo_fill(c.cr);
             cairo_restore(c.cr);
         }},
        {"dots",
         [](const Canvas& c, const Statement& s) {
             Box b = c.BoxOf(s);
             auto step = s.Numbers("step", 2);
             double r = s.Number("r");
             bool stagger = s.NumberOr("stagger", 0) != 0;
             cairo_save(c.cr);
             cairo_rectangle(c.cr, b.x, b.y, b.w, b.h);
             cairo_clip(c.cr);
             int row = 0;
             for (double y = b.y + step[1] / 2; y < b.y + b.h + r; y += step[1], ++row) {
                 double shift = stagger && row % 2 ? step[0] / 2 : 0;
                 // Starts one step early so that shifted rows also begin at the left edge. With
                 // step 20 and b.x 0, plain rows have centres at -10, 10, 30 and staggered ones at
                 // 0, 20, 40. The limits run r past the box to include dots cut by its edge.
                 for (double x = b.x + step[0] / 2 + shift - step[0]; x < b.x + b.w + r;
                      x += step[0]) {
                     cairo_new_sub_path(c.cr);
                     cairo_arc(c.cr, x, y, r, 0, 2 * PI);
                 }
             }
             // All dots are filled as one path, so overlapping ones do not darken twice with a
             // translucent colour.
             c.Source(c.ColourOf(s, "colour"));
             cairo_fill(c.cr);
             cairo_restore(c.cr);
         }},
        // Random blobs wrapped around the picture's edges, so the picture tiles.
        {"spots",
         [](const Canvas& c, const Statement& s) {
             Pcg rng(static_cast<uint64_t>(s.NumberOr("seed", 1)));
             auto radius = s.Numbers("r", 2);
             double squash = s.NumberOr("squash", 1);
             int count = static_cast<int>(s.Number("count"));
             double W = c.spec.width, H = c.spec.height;
             for (int i = 0; i < count; ++i) {
                 // Each spot takes four values in a fixed order: x, y, radius, turn. Reordering
                 // them would change every existing pattern.
                 double x = rng.Next() * W, y = rng.Next() * H;
                 double r = radius[0] + rng.Next() * (radius[1] - radius[0]);
                 double turn = rng.Next() * PI;
                 // Nine copies, one picture size apart, make what leaves one edge come in at the
                 // opposite one. In a picture 128 wide, a round spot at x 120 with r 16 runs to
                 // 136; its copy at -8 covers 0 to 8.
                 for (int dx = -1; dx <= 1; ++dx)
                     for (int dy = -1; dy <= 1; ++dy) {
                         cairo_save(c.cr);
                         cairo_translate(c.cr, x + dx * W, y + dy * H);
                         cairo_rotate(c.cr, turn);
                         cairo_scale(c.cr, r, r * squash);
                         cairo_new_sub_path(c.cr);
                         cairo_arc(c.cr, 0, 0, 1, 0, 2 * PI);
                         cairo_restore(c.cr);
                     }
             }
             // One fill for all the blobs, so overlaps keep an even tone when the colour is
             // translucent.
             c.Source(c.ColourOf(s, "colour"));
             cairo_fill(c.cr);
         }},
        // Fine grain: small squares a little lighter or darker, for fur and sponge.
        {"grain",
         [](const Canvas& c, const Statement& s) {
             Pcg rng(static_cast<uint64_t>(s.NumberOr("seed", 7)));
             double cell = s.NumberOr("cell", 2), amount = s.Number("amount");
             for (double y = 0; y < c.spec.height; y += cell)
                 for (double x = 0; x < c.spec.width; x += cell) {
                     double v = rng.Next();
                     // One random value decides both tone and strength: above 0.5 is white,
                     // otherwise black, and the distance from 0.5 sets the alpha. With amount 0.1,
                     // a value of 0.9 gives white at 0.08.
                     double a = std::abs(v - 0.5) * 2 * amount;
                     cairo_set_source_rgba(c.cr, v > 0.5, v > 0.5, v > 0.5, a);
                     cairo_rectangle(c.cr, x, y, cell, cell);
                     cairo_fill(c.cr);
                 }
         }},
    };
    return ops;
}

}  // namespace

cairo_surface_t* PaintPicture(const PictureSpec& spec, const Library& library) {
    // Pixel sizes are rounded to the nearest whole number: 33 units at scale 1.5 are 49.5, which
    // gives 50 pixels.
    int w = static_cast<int>(std::lround(spec.width * spec.scale));
    int h = static_cast<int>(std::lround(spec.height * spec.scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, spec.scale, spec.scale);
    Canvas canvas{cr, spec, library};
    try {
        for (const Statement& s : spec.ops) {
            auto it = Ops().find(s.word);
            if (it == Ops().end()) s.Fail("unknown statement '" + s.word + "'");
            // Keeps a statement's clip, transform, source and line settings from reaching the next
            // one. The current path is outside this, so the drawing functions must use it up
            // themselves.
            cairo_save(cr);
            it->second(canvas, s);
            cairo_restore(cr);
        }
    } catch (...) {
        // A statement may fail between a save and its restore; that does not matter, because the
        // context is destroyed whole before the error goes on.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_destroy(cr);
    // Completes pending drawing so the caller can read the pixels directly. The surface outlives
    // the context, which only held a reference to it.
    cairo_surface_flush(surface);
    return surface;
}

}  // namespace picgen
