// PNG encoding and decoding for the generator. Encoding writes 8-bit RGBA with no
// time or text chunks, so the same pixels always give the same bytes.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace picgen {

// Encodes a cairo ARGB32 surface (premultiplied) as straight-alpha RGBA.
std::vector<unsigned char> EncodePng(cairo_surface_t* surface);

// Writes `bytes` to `path` through a temporary file and a rename, making folders;
// returns false (with `error` set) when the file system refuses.
bool WriteFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes,
                         std::string& error);

}  // namespace picgen
