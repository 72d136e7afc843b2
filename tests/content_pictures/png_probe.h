// Reads a generated PNG for the tests: its header chunks (size, format, which
// chunks are present) and its decoded RGBA pixels.
#pragma once

#include <string>
#include <vector>

struct PngProbe {
    bool readable = false;  // signature, IHDR and a full decode all worked
    int width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<std::string> chunks;    // chunk types in file order
    std::vector<unsigned char> pixels;  // RGBA, rows top to bottom

    unsigned char AlphaAt(int x, int y) const { return pixels[(size_t(y) * width + x) * 4 + 3]; }
};

PngProbe ProbePng(const std::string& file);

std::vector<unsigned char> ReadBytes(const std::string& file);
