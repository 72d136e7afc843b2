/*
 * Checks a PNG in two independent ways: the chunk list is walked by hand for the header fields and
 * chunk names, then stb_image decodes the whole file. The result counts as readable only when both
 * give the same size, and a failure at any step returns the probe with readable still false.
 */
#include "png_probe.h"

#include <stb/stb_image.h>

#include <fstream>
#include <iterator>

std::vector<unsigned char> ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

static unsigned BigEndian(const unsigned char* p) {
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

PngProbe ProbePng(const std::string& file) {
    PngProbe probe;
    std::vector<unsigned char> bytes = ReadBytes(file);
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the signature (8) plus a complete IHDR chunk: length 4, type 4, data 13, CRC 4.
    if (bytes.size() < 33 || !std::equal(SIGNATURE, SIGNATURE + 8, bytes.begin())) return probe;
    size_t pos = 8;
    while (pos + 12 <= bytes.size()) {
        unsigned length = BigEndian(&bytes[pos]);
        probe.chunks.emplace_back(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
        if (probe.chunks.size() == 1 && probe.chunks[0] == "IHDR" && length >= 13) {
            probe.width = static_cast<int>(BigEndian(&bytes[pos + 8]));
            probe.height = static_cast<int>(BigEndian(&bytes[pos + 12]));
            probe.bitDepth = bytes[pos + 16];
            probe.colourType = bytes[pos + 17];
        }
        // The length field covers the data only, so 12 more bytes skip length, type and CRC: IHDR
        // at 8 leads to 8 + 12 + 13 = 33.
        pos += 12 + size_t(length);
    }
    int w = 0, h = 0, n = 0;
    unsigned char* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) return probe;
    probe.pixels.assign(data, data + size_t(w) * h * 4);
    stbi_image_free(data);
    probe.readable = w == probe.width && h == probe.height;
    return probe;
}
