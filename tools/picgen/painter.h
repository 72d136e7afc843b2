// Draws one picture from its drawing statements onto a cairo image surface.
//
// Coordinates are the picture's logical units (origin top-left, y down); the
// surface is `scale` pixels per unit. Every statement is checked as it is drawn:
// an unknown word, a missing or bad key, or a text that cannot fit its rectangle
// (or has characters no font can show) fails with the statement's file and line.
// The caller owns the returned surface.
#pragma once

#include <cairo.h>

#include "picture_list.h"

namespace picgen {

cairo_surface_t* PaintPicture(const PictureSpec& spec, const Library& library);

}  // namespace picgen
