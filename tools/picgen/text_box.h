// Lays text into a rectangle with Pango: the largest size up to `size` at which the
// whole text fits the box (wrapped at the box's width when `wrap`; Japanese
// only between its space-separated words, see word_runs.h), centred vertically. Font options are
// fixed (no hinting) so the same text always gives the same pixels. Fitting fails — returns false —
// when even `minSize` overflows.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "colour.h"

namespace picgen {

struct TextStyle {
    std::string family = "Noto Sans CJK JP";
    bool bold = true;
    double size = 40;    // largest size tried, logical units
    double minSize = 9;  // below this the text counts as not fitting
    char align = 'c';    // 'l', 'c' or 'r'
    bool wrap = true;
    double lineSpacing = 1.0;  // factor on the font's line height
    Colour fill{1, 1, 1, 1};
    Colour outline{0, 0, 0, 0};
    double outlineWidth = 0;
    Colour shadow{0, 0, 0, 0};  // drawn offset down by shadowOffset
    double shadowOffset = 0;
    char language = 'e';  // shapes kana and kanji the Japanese way
    // Exactly `size`, centred by the drawn glyphs rather than the line box: digits
    // of one set then share size and baseline, and fill their cells.
    bool fitInk = false;
};

struct Box {
    double x, y, w, h;
};

// Draws `text` into `box`; returns false (drawing nothing) when it cannot fit.
bool DrawTextBox(cairo_t* cr, const std::string& text, const Box& box, const TextStyle& style,
                 double* usedSize = nullptr);

// The lines `text` is laid in at `size` with the box width `width` (wrapped
// as DrawTextBox wraps it), each as the bytes of the text it holds.
std::vector<std::string> LaidLines(cairo_t* cr, const std::string& text, const TextStyle& style,
                                   double size, double width);

// True when every character of `text` has a glyph in some installed font the
// style's family falls back to (no empty boxes).
bool HasAllGlyphs(cairo_t* cr, const std::string& text, const TextStyle& style);

}  // namespace picgen
