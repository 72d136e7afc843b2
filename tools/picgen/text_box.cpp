/*
 * Fits text into a box by trying sizes from large to small, and draws it as filled glyph paths
 * with an optional shadow and outline. MakeLayout builds the Pango layout for drawing, line
 * listing and glyph checks alike, so the three agree on fonts, language and breaks. DrawTextBox
 * builds a new layout for each size, measures it, and touches the cairo surface only after a size
 * has passed the tests. Sizes and positions are in cairo user units, while Pango measures in units
 * of 1/PANGO_SCALE.
 */
#include "text_box.h"

#include <pango/pangocairo.h>

#include <memory>

#include "word_runs.h"

namespace picgen {

namespace {

struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// A line may start at a run's first character (after a space) but nowhere
// inside it; a run wider than the box then overflows and the size shrinks.
void KeepWordsWhole(PangoLayout* layout, const std::string& text) {
    std::vector<ByteRun> runs = WordRuns(text);
    // Without runs the layout keeps no attributes, and Pango's own break points apply.
    if (runs.empty()) return;
    PangoAttrList* list = pango_attr_list_new();
    for (const ByteRun& run : runs) {
        PangoAttribute* attr = pango_attr_allow_breaks_new(FALSE);
        attr->start_index = static_cast<guint>(run.begin);
        attr->end_index = static_cast<guint>(run.end);
        // The list takes ownership of the attribute, and the layout holds its own reference to the
        // list, so only the local reference is released below.
        pango_attr_list_insert(list, attr);
    }
    pango_layout_set_attributes(layout, list);
    pango_attr_list_unref(list);
}

LayoutPtr MakeLayout(cairo_t* cr, const std::string& text, const TextStyle& style, double size,
                     double width) {
    PangoContext* context = pango_cairo_create_context(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_language(context,
                               pango_language_from_string(style.language == 'j' ? "ja" : "en"));
    LayoutPtr layout(pango_layout_new(context));
    // The layout keeps its own reference to the context.
    g_object_unref(context);

    PangoFontDescription* font = pango_font_description_from_string(style.family.c_str());
    pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is not scaled by the font map's resolution, so `size` means the same units
    // as the box.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);

    pango_layout_set_text(layout.get(), text.c_str(), -1);
    if (style.language == 'j') KeepWordsWhole(layout.get(), text);
    pango_layout_set_alignment(layout.get(), style.align == 'l'   ? PANGO_ALIGN_LEFT
                                             : style.align == 'r' ? PANGO_ALIGN_RIGHT
                                                                  : PANGO_ALIGN_CENTER);
    pango_layout_set_line_spacing(layout.get(), static_cast<float>(style.lineSpacing));
    if (style.wrap) {
        pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
        // Breaks between words first, and inside a word only when the word alone is too wide and
        // breaks are allowed there.
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    } else {
        // Alignment needs a width; no wrapping is asked for, so a long line simply
        // measures wider than the box and the size shrinks.
        pango_layout_set_width(layout.get(), -1);
    }
    return layout;
}

}  // namespace

bool DrawTextBox(cairo_t* cr, const std::string& text, const Box& box, const TextStyle& style,
                 double* usedSize) {
    // An outline is stroked at twice its width along the glyph edge, so half of the stroke, one
    // outlineWidth, falls outside and needs room on each side. The shadow needs extra room only at
    // the bottom, as it is moved straight down.
    double pad = style.outlineWidth;
    double innerW = box.w - 2 * pad;
    double innerH = box.h - 2 * pad - style.shadowOffset;
    // Steps down by half a unit: size 10 with minSize 9 tries 10, 9.5 and 9. When minSize exceeds
    // size nothing is tried and the call fails.
    for (double size = style.size; size >= style.minSize; size -= 0.5) {
        LayoutPtr layout = MakeLayout(cr, text, style, size, innerW);
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout.get(), &ink, &logical);
        double lw = logical.width / double(PANGO_SCALE);
        double lh = logical.height / double(PANGO_SCALE);
        double ix = ink.x / double(PANGO_SCALE), iw = ink.width / double(PANGO_SCALE);
        if (style.fitInk) {
            double iy = ink.y / double(PANGO_SCALE), ih = ink.height / double(PANGO_SCALE);
            // Too much ink fails at once instead of trying a smaller size.
            if (iw > innerW + 0.01 || ih > innerH + 0.01) return false;
            // Shift the layout so the ink box sits in the middle of the inner box;
            // the layout's own alignment is bypassed by making it unwrapped.
            logical.x = static_cast<int>((ix - (innerW - iw) / 2) * PANGO_SCALE);
            logical.y = static_cast<int>((iy - (innerH - ih) / 2) * PANGO_SCALE);
            // Taking the full inner size makes the fit test below pass and the vertical centring
            // term zero, leaving the shift alone to place the text. With innerW 100, ix 6 and iw
            // 40 the shift is 6 - 30 = -24; subtracting it moves the layout right by 24, so the
            // ink runs from 30 to 70.
            lw = innerW;
            lh = innerH;
        }
        // Catches a wrapped layout whose ink still sticks out at either side, beyond a tolerance
        // of half a unit.
        bool wrappedWord = style.wrap && pango_layout_is_wrapped(layout.get()) &&
                           (ix < -0.5 || ix + iw > innerW + 0.5);
        if (lw > innerW + 0.01 || lh > innerH + 0.01 || wrappedWord) continue;
        // A smaller size would not supply a missing glyph, so the search ends here, before
        // anything is drawn.
        if (pango_layout_get_unknown_glyphs_count(layout.get()) > 0) return false;

        // Centre the text block vertically; horizontally the layout aligns itself
        // within the box width (or by hand when it does not wrap).
        double x = box.x + pad;
        if (style.fitInk) {
            x -= logical.x / double(PANGO_SCALE);
        } else if (!style.wrap) {
            // With innerW 100 and lw 60, centring adds 20 and right alignment adds 40.
            if (style.align == 'c') x += (innerW - lw) / 2;
            if (style.align == 'r') x += innerW - lw;
            x -= logical.x / double(PANGO_SCALE);
        }
        double y = box.y + pad + (innerH - lh) / 2 - logical.y / double(PANGO_SCALE);
        // Painted back to front: shadow, outline, fill. Each layer starts with a move because the
        // path functions begin at the current point, and the previous fill or stroke has cleared
        // the path.
        if (style.shadowOffset > 0 && style.shadow.a > 0) {
            cairo_move_to(cr, x, y + style.shadowOffset);
            pango_cairo_layout_path(cr, layout.get());
            if (pad > 0) {
                cairo_set_line_width(cr, 2 * style.outlineWidth);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_set_source_rgba(cr, style.shadow.r, style.shadow.g, style.shadow.b,
                                      style.shadow.a);
                // Keeps the path for the fill below, so the shadow covers the outlined shape and
                // not just the glyphs.
                cairo_stroke_preserve(cr);
            }
            cairo_set_source_rgba(cr, style.shadow.r, style.shadow.g, style.shadow.b,
                                  style.shadow.a);
            cairo_fill(cr);
        }
        if (style.outlineWidth > 0 && style.outline.a > 0) {
            cairo_move_to(cr, x, y);
            pango_cairo_layout_path(cr, layout.get());
            cairo_set_line_width(cr, 2 * style.outlineWidth);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_source_rgba(cr, style.outline.r, style.outline.g, style.outline.b,
                                  style.outline.a);
            cairo_stroke(cr);
        }
        // The fill comes last and covers the inner half of the outline stroke, so the letters keep
        // their full weight.
        cairo_move_to(cr, x, y);
        pango_cairo_layout_path(cr, layout.get());
        cairo_set_source_rgba(cr, style.fill.r, style.fill.g, style.fill.b, style.fill.a);
        cairo_fill(cr);
        if (usedSize) *usedSize = size;
        return true;
    }
    return false;
}

std::vector<std::string> LaidLines(cairo_t* cr, const std::string& text, const TextStyle& style,
                                   double size, double width) {
    LayoutPtr layout = MakeLayout(cr, text, style, size, width);
    std::vector<std::string> lines;
    for (GSList* l = pango_layout_get_lines_readonly(layout.get()); l; l = l->next) {
        auto* line = static_cast<PangoLayoutLine*>(l->data);
        // Pango gives start and length in bytes, which suits substr; the lines belong to the
        // layout, so their text is copied out.
        lines.push_back(
            text.substr(static_cast<size_t>(line->start_index), static_cast<size_t>(line->length)));
    }
    return lines;
}

bool HasAllGlyphs(cairo_t* cr, const std::string& text, const TextStyle& style) {
    // The width is generous because only the glyph count matters here, not the fit.
    LayoutPtr layout = MakeLayout(cr, text, style, style.size, 10000);
    return pango_layout_get_unknown_glyphs_count(layout.get()) == 0;
}

}  // namespace picgen
