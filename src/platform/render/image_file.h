#pragma once
// Decoding and encoding of image files for textures and screenshots.
// Decoded images are 8-bit RGBA with the BOTTOM row first, which is how GL
// wants texture rows and what makes texture coordinate v = 0 the bottom of
// the picture. Failures return none and fill *error with a reason.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mj {

struct ImageRgba {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4, bottom row first
};

std::optional<ImageRgba> ReadImageFile(const std::filesystem::path& file, std::string* error);
std::optional<ImageRgba> ReadImageMemory(const uint8_t* bytes, size_t size, std::string* error);

// The whole file's bytes; none (and *error) when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& file,
                                                  std::string* error);

// Whether the bytes start with the PNG signature.
bool LooksLikePng(const std::vector<uint8_t>& bytes);

// A PNG's size, read without decoding its pixels, after checking what can be
// checked cheaply: the signature, every chunk's length and checksum, a
// sensible header first, some image data, and the end chunk last. Only the
// compressed pixels themselves are left for the decoder.
struct PngSize {
    int width = 0;
    int height = 0;
};
std::optional<PngSize> CheckPng(const std::vector<uint8_t>& bytes, std::string* error);

// Writes a PNG from rows given bottom first (as glReadPixels returns them);
// the file comes out upright. channels is 3 (RGB) or 4 (RGBA).
bool WritePngBottomUp(const std::filesystem::path& file, int width, int height, int channels,
                      const uint8_t* rows, std::string* error);

}  // namespace mj
