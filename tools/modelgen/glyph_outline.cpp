/*
 * Uses FreeType to turn a text into flat contours, and decodes the UTF-8 text it is given.
 * GlyphContours loads the glyphs in order and has FreeType walk each outline, calling MoveTo,
 * LineTo, ConicTo and CubicTo. These share one Flattener, passed as the user pointer, which holds
 * the pen, the contours so far and the offset of the current glyph. A nonzero result from a
 * callback would stop the walk, so each returns 0.
 */
#include "glyph_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace modelgen {
namespace {

// State that lasts across the glyphs of one text; the pen is the start point of the next segment,
// with the offset already added.
struct Flattener {
    std::vector<Contour> contours;
    glm::dvec2 pen{0, 0};
    glm::dvec2 offset{0, 0};
    double step = 1;  // longest segment wanted along a curve, in font units

    glm::dvec2 At(const FT_Vector* v) const { return offset + glm::dvec2(v->x, v->y); }
    // Stays within 2 to 16 pieces: a length of 100 with step 30 gives 4, a huge step gives 2, and
    // step 1 is held at 16.
    int Steps(double length) const {
        return std::clamp(static_cast<int>(std::ceil(length / step)), 2, 16);
    }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->pen = f->At(to);
    f->contours.push_back({f->pen});
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    f->pen = f->At(to);
    // Relies on an earlier MoveTo having opened a contour, which FreeType does at the start of
    // each one.
    f->contours.back().push_back(f->pen);
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    glm::dvec2 p0 = f->pen, p1 = f->At(control), p2 = f->At(to);
    // The path over the control point is at least as long as the curve, so the piece count leans
    // towards too many.
    int n = f->Steps(glm::length(p1 - p0) + glm::length(p2 - p1));
    // Starts at 1 because p0 is already in the contour. With p0 (0,0), p1 (10,20), p2 (20,0) and n
    // = 2, the points added are (10,10) and (20,0).
    for (int i = 1; i <= n; ++i) {
        double t = static_cast<double>(i) / n, u = 1 - t;
        f->contours.back().push_back(u * u * p0 + 2 * u * t * p1 + t * t * p2);
    }
    f->pen = p2;
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* f = static_cast<Flattener*>(user);
    glm::dvec2 p0 = f->pen, p1 = f->At(c1), p2 = f->At(c2), p3 = f->At(to);
    int n = f->Steps(glm::length(p1 - p0) + glm::length(p2 - p1) + glm::length(p3 - p2));
    // Same scheme as ConicTo with the four cubic Bezier weights; t = 1 ends exactly on p3.
    for (int i = 1; i <= n; ++i) {
        double t = static_cast<double>(i) / n, u = 1 - t;
        f->contours.back().push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 +
                                     t * t * t * p3);
    }
    f->pen = p3;
    return 0;
}

}  // namespace

std::vector<Contour> GlyphContours(const std::string& fontPath, int faceIndex,
                                   const std::u32string& text, double step) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("cannot start FreeType");
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libGuard(lib, FT_Done_FreeType);
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fontPath.c_str(), faceIndex, &face) != 0) {
        throw std::runtime_error("cannot open font " + fontPath + " face " +
                                 std::to_string(faceIndex));
    }
    // Declared after the library guard, so the face is released before its library, also when an
    // exception is thrown.
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, FT_Done_Face);

    Flattener f;
    f.step = step;
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    for (char32_t ch : text) {
        FT_UInt glyph = FT_Get_Char_Index(face, ch);
        // FreeType returns index 0 for a character the font lacks.
        if (glyph == 0) {
            throw std::runtime_error("font " + fontPath + " has no glyph for U+" + [&] {
                char buf[16];
                snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(ch));
                return std::string(buf);
            }());
        }
        // Unscaled loading keeps points and advance widths in font units, the unit that step is
        // given in.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
                0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            throw std::runtime_error("font " + fontPath + " gives no outline for a character");
        }
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &f);
        // Moved only after the walk, since At reads the offset. A space adds no contour but still
        // shifts what follows.
        f.offset.x += static_cast<double>(face->glyph->advance.x);
    }
    return f.contours;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte tell how many bytes follow; -1 marks a byte that cannot
        // start a character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The last byte needed, at i + extra, must lie inside the string. The added 1 lets a
        // single-byte character at the end pass.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            throw std::runtime_error("text is not valid UTF-8");
        }
        // The mask keeps the payload bits: 5, 4 or 3 of them for 1, 2 or 3 further bytes. E3 81 82
        // starts with 3, becomes C1 and ends as U+3042.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) throw std::runtime_error("text is not valid UTF-8");
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace modelgen
