// Reads glyph outlines from a font file and flattens their curves into contours
// in font units (x right, y up), laid out one glyph after another by advance width.
#pragma once

#include <string>
#include <vector>

#include "outline.h"

namespace modelgen {

// Curves are cut into pieces no longer than `step` font units (at least two each).
// Throws std::runtime_error naming the font when it cannot be opened or a character
// has no glyph in it.
std::vector<Contour> GlyphContours(const std::string& fontPath, int faceIndex,
                                   const std::u32string& text, double step);

// Decodes UTF-8; throws std::runtime_error on a malformed sequence.
std::u32string DecodeUtf8(const std::string& s);

}  // namespace modelgen
