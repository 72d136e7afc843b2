/*
 * Reads the PNG of each manifest entry, sorts the results into groups by path prefix and draws one
 * sheet per group. Loading fixes the drawn size of a tile; WriteSheet then places the tiles in
 * rows, sizes the sheet from that layout and paints it. The loaded images stay alive until their
 * sheet is written and are released straight after.
 */
#include "contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "png_file.h"
#include "text_box.h"

namespace picgen {

namespace {

constexpr double SHEET_WIDTH = 1800;
constexpr double GAP = 16;
constexpr double LABEL = 22;

// The col_text prefixes are tested first because the wider GUI/e/ and GUI/j/ tests would match
// those paths too.
std::string GroupOf(const std::string& path) {
    if (path.rfind("GUI/e/col_text/", 0) == 0) return "col_text_e";
    if (path.rfind("GUI/j/col_text/", 0) == 0) return "col_text_j";
    if (path.rfind("GUI/e/", 0) == 0) return "gui_e";
    if (path.rfind("GUI/j/", 0) == 0) return "gui_j";
    if (path.rfind("GUI/common/", 0) == 0) return "common";
    return "textures";
}

struct Tile {
    std::string path;
    // Owned by the loop in WriteContactSheets; copies of a Tile share the pointer, so it is
    // destroyed once, after the sheet is done.
    cairo_surface_t* image = nullptr;  // none when unreadable
    double w = 120, h = 120;           // drawn size
    double x = 0, y = 0;
};

void Checker(cairo_t* cr, const Tile& t) {
    cairo_save(cr);
    cairo_rectangle(cr, t.x, t.y, t.w, t.h);
    // The clip trims the last squares when the tile's size is not a multiple of 8; the restore
    // below lifts it again.
    cairo_clip(cr);
    for (double y = t.y; y < t.y + t.h; y += 8)
        for (double x = t.x; x < t.x + t.w; x += 8) {
            bool dark = (int((x - t.x) / 8) + int((y - t.y) / 8)) % 2;
            cairo_set_source_rgb(cr, dark ? 0.75 : 0.9, dark ? 0.75 : 0.9, dark ? 0.75 : 0.9);
            cairo_rectangle(cr, x, y, 8, 8);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

void WriteSheet(const std::string& file, std::vector<Tile>& tiles) {
    // Flow the tiles into rows.
    double x = GAP, y = GAP, rowH = 0;
    for (Tile& t : tiles) {
        double width = std::max(t.w, 150.0);
        // A tile that is first in its row is placed whatever its width. With tiles 150 wide the
        // step is 166, so ten fit: the tenth ends at 1660, an eleventh would end at 1826.
        if (x + width > SHEET_WIDTH && x > GAP) {
            x = GAP;
            y += rowH + LABEL + GAP;
            rowH = 0;
        }
        t.x = x;
        t.y = y;
        x += width + GAP;
        rowH = std::max(rowH, t.h);
    }
    // y moves on only when a row wraps, so the last row's height and label are added here.
    double height = y + rowH + LABEL + GAP;
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(SHEET_WIDTH), int(std::ceil(height)));
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.35, 0.37, 0.42);
    cairo_paint(cr);
    TextStyle label;
    label.size = 13;
    label.minSize = 5;
    label.bold = false;
    label.wrap = false;
    label.align = 'l';
    for (Tile& t : tiles) {
        Checker(cr, t);
        if (t.image) {
            double iw = cairo_image_surface_get_width(t.image);
            double ih = cairo_image_surface_get_height(t.image);
            cairo_save(cr);
            cairo_translate(cr, t.x, t.y);
            cairo_scale(cr, t.w / iw, t.h / ih);
            cairo_set_source_surface(cr, t.image, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
            cairo_rectangle(cr, t.x, t.y, t.w, t.h);
            cairo_fill(cr);
        }
        std::string name = t.path;
        // Drops the first two folders of a GUI path, as the sheet already stands for them:
        // "GUI/e/title" becomes "title". Other paths stay whole.
        size_t slash = name.find('/', name.find('/') + 1);
        if (name.rfind("GUI/", 0) == 0 && slash != std::string::npos) name = name.substr(slash + 1);
        DrawTextBox(cr, name, {t.x, t.y + t.h + 2, std::max(t.w, 150.0), LABEL - 4}, label);
    }
    cairo_destroy(cr);
    std::vector<unsigned char> bytes = EncodePng(sheet);
    cairo_surface_destroy(sheet);
    std::string error;
    if (!WriteFileAtomically(file, bytes, error)) std::fprintf(stderr, "%s\n", error.c_str());
}

}  // namespace

int WriteContactSheets(const std::string& contentDir, const std::vector<ManifestEntry>& entries,
                       const std::string& outDir) {
    std::map<std::string, std::vector<Tile>> groups;
    int unreadable = 0;
    for (const ManifestEntry& e : entries) {
        Tile t;
        t.path = e.path;
        std::string file = contentDir + "/" + e.path + ".png";
        cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
        // On failure cairo returns a surface in an error state rather than null, hence the status
        // test.
        if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
            t.image = image;
            double iw = cairo_image_surface_get_width(image);
            double ih = cairo_image_surface_get_height(image);
            // Small pictures are enlarged so their detail shows; big ones shrunk.
            double s = std::min({600 / iw, 420 / ih, iw < 100 ? 2.0 : 1.0});
            // A 60x60 picture gets min(10, 7, 2) = 2 and is drawn at 120x120; one of 1200x630 gets
            // 0.5 and is drawn at 600x315.
            t.w = iw * s;
            t.h = ih * s;
        } else {
            cairo_surface_destroy(image);
            std::fprintf(stderr, "contact sheet: cannot read %s\n", file.c_str());
            ++unreadable;
        }
        groups[GroupOf(e.path)].push_back(t);
    }
    for (auto& [group, tiles] : groups) {
        WriteSheet(outDir + "/" + group + ".png", tiles);
        for (Tile& t : tiles)
            if (t.image) cairo_surface_destroy(t.image);
    }
    return unreadable;
}

}  // namespace picgen
