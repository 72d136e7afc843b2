#include "platform/render/image_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace mj {

std::optional<ImageRgba> ReadImageMemory(const uint8_t* bytes, size_t size, std::string* error) {
    if (size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = "no image data";
        return std::nullopt;
    }
    int w = 0, h = 0, comp = 0;
    stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &comp, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode";
        return std::nullopt;
    }
    ImageRgba image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    // stb gives the top row first; store rows the other way up.
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&image.pixels[(h - 1 - y) * stride], data + y * stride, stride);
    stbi_image_free(data);
    return image;
}

std::optional<ImageRgba> ReadImageFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open file";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return ReadImageMemory(bytes.data(), bytes.size(), error);
}

bool WritePngBottomUp(const std::filesystem::path& file, int width, int height, int channels,
                      const uint8_t* rows, std::string* error) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        if (error) *error = "nothing to write";
        return false;
    }
    const size_t stride = static_cast<size_t>(width) * channels;
    std::vector<uint8_t> upright(stride * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&upright[(height - 1 - y) * stride], rows + y * stride, stride);
    if (!stbi_write_png(file.c_str(), width, height, channels, upright.data(),
                        static_cast<int>(stride))) {
        if (error) *error = "cannot write file";
        return false;
    }
    return true;
}

}  // namespace mj
