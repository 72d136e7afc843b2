/*
 * Decodes pictures into bottom-up RGBA through stb_image, checks a PNG's structure without
 * unpacking its pixels, and encodes bottom-up rows as a PNG. ReadImageFile feeds ReadFileBytes
 * into ReadImageMemory, so pictures from disk and from memory share one decoder and one row flip.
 * CheckPng works on bytes already read and walks them chunk by chunk with the checksum helpers.
 * The functions keep no state of their own between calls, and `error` may be null.
 */
#include "platform/render/image_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace mj {

std::optional<ImageRgba> ReadImageMemory(const uint8_t* bytes, size_t size, std::string* error) {
    // stb takes the length as an int, so a size above INT32_MAX would not survive the cast below.
    if (size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = "no image data";
        return std::nullopt;
    }
    int w = 0, h = 0, comp = 0;
    // The final 4 makes stb return four channels whatever the file holds, which the width * height
    // * 4 sizes below rely on.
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
    // With h = 3, stb's row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&image.pixels[(h - 1 - y) * stride], data + y * stride, stride);
    stbi_image_free(data);
    return image;
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& file,
                                                  std::string* error) {
    // A folder opens like a file here and claims a size no buffer can hold.
    std::error_code ec;
    // A missing file passes this test and is reported by the failed open below.
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        if (error) *error = "not a file";
        return std::nullopt;
    }
    // Opening at the end lets tellg give the file's size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        if (error) *error = "cannot open file";
        return std::nullopt;
    }
    // One read of the known size: no growing buffer holding twice the file.
    const std::streamoff size = in.tellg();
    std::vector<uint8_t> bytes;
    try {
        // A failed tellg gives -1: the buffer stays empty here and the size < 0 test below refuses
        // the file.
        bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
    } catch (const std::exception&) {
        if (error) *error = "too large to read";
        return std::nullopt;
    }
    in.seekg(0);
    // An empty file counts as read and gives an empty vector; it is ReadImageMemory that refuses
    // it.
    if (size < 0 || !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        if (error) *error = "cannot read file";
        return std::nullopt;
    }
    return bytes;
}

std::optional<ImageRgba> ReadImageFile(const std::filesystem::path& file, std::string* error) {
    auto bytes = ReadFileBytes(file, error);
    if (!bytes) return std::nullopt;
    return ReadImageMemory(bytes->data(), bytes->size(), error);
}

namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320), eight bytes
// a step: TABLES[k][b] is byte b's CRC pushed through k more zero bytes.
// A load checks every chunk of every picture it reads, about two megabytes
// before the title; a byte a step made that a few milliseconds.
constexpr std::array<std::array<uint32_t, 256>, 8> CRC_TABLES = [] {
    // Built at compile time. t[0] is the ordinary one-byte table and has to be complete first,
    // since each later table is made from the one before it and t[0].
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (size_t k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}();

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters.
uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    const auto& t = CRC_TABLES;
    uint32_t c = 0xFFFFFFFFu;
    // The running CRC is mixed into the first four bytes only. Byte 0 still has seven bytes after
    // it in the step and so uses t[7]; byte 7 has none and uses t[0].
    for (; size >= 8; data += 8, size -= 8) {
        const uint32_t lo = LittleEndian32(data) ^ c, hi = LittleEndian32(data + 4);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    // The last 0 to 7 bytes go one at a time.
    for (; size > 0; ++data, --size) c = t[0][(c ^ *data) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

bool LooksLikePng(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= sizeof PNG_SIGNATURE &&
           std::memcmp(bytes.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0;
}

std::optional<PngSize> CheckPng(const std::vector<uint8_t>& bytes, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<PngSize> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!LooksLikePng(bytes)) return fail("not a PNG file");
    PngSize size;
    bool sawData = false;
    for (size_t at = sizeof PNG_SIGNATURE;;) {
        // A chunk is at least 12 bytes: length, type and checksum of four each. `at` cannot exceed
        // the size, so the subtraction does not wrap.
        if (bytes.size() - at < 12) return fail("PNG ends before its end chunk (cut short?)");
        const uint32_t length = BigEndian32(&bytes[at]);
        // Compared by subtraction, because adding a huge length to the position could overflow on
        // a 32-bit size_t.
        if (length > bytes.size() - at - 12)
            return fail("PNG chunk at byte " + std::to_string(at) +
                        " runs past the end of the file");
        const uint8_t* type = &bytes[at + 4];
        // The checksum covers the type and the data but not the length field, hence length + 4
        // bytes from `type`.
        if (Crc32(type, length + 4) != BigEndian32(type + 4 + length))
            return fail("PNG chunk at byte " + std::to_string(at) + " fails its checksum");
        const bool first = at == sizeof PNG_SIGNATURE;
        const bool header = std::memcmp(type, "IHDR", 4) == 0;
        // One comparison refuses both a first chunk that is not IHDR and a second IHDR further on.
        if (first != header) return fail("PNG does not start with its header chunk");
        if (header) {
            const uint8_t* h = type + 4;
            const uint32_t w = BigEndian32(h), hgt = BigEndian32(h + 4);
            // A side may be up to 65536 pixels, which also keeps the casts to int in range.
            if (length != 13 || w == 0 || hgt == 0 || w > 1u << 16 || hgt > 1u << 16)
                return fail("PNG header gives no usable size");
            size = PngSize{int(w), int(hgt)};
        }
        if (std::memcmp(type, "IDAT", 4) == 0) sawData = true;
        at += 12 + length;
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    if (!sawData) return fail("PNG holds no image data");
    return size;
}

bool WritePngBottomUp(const std::filesystem::path& file, int width, int height, int channels,
                      const uint8_t* rows, std::string* error) {
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) {
        if (error) *error = "nothing to write";
        return false;
    }
    // Rows are read as tightly packed: an RGB row 5 pixels wide takes 15 bytes here, not the 16
    // that GL's default pack alignment would give.
    const size_t stride = static_cast<size_t>(width) * channels;
    std::vector<uint8_t> upright(stride * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&upright[(height - 1 - y) * stride], rows + y * stride, stride);
    // Encoded in memory, then written and closed here: stb's own file writer
    // takes a full disk for success.
    std::vector<uint8_t> png;
    // stb may hand over the file in several pieces, so each is added to the end.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, channels, upright.data(),
                                static_cast<int>(stride))) {
        if (error) *error = "cannot encode the picture";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes what is still buffered, so a full disk may show only now; fail() has to be
    // asked afterwards. It also reports a file that could not be opened.
    out.close();
    if (out.fail()) {
        if (error) *error = std::string("cannot write file: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace mj
