#include "platform/render/texture.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/texture_file.h"

namespace mj {
namespace {

// PNG's chunk checksum, written out here so the test does not lean on the
// code it checks.
uint32_t PngCrc(const uint8_t* data, size_t size) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

struct Chunk {
    size_t at;  // of its length field
    uint32_t length;
    std::string type;
};

std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                                uint32_t(png[at + 2]) << 8 | png[at + 3];
        chunks.push_back(
            {at, length, std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8)});
        at += 12 + length;
    }
    return chunks;
}

class TextureFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("mj_texture_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        sink = AddLogSink([this](std::string_view line) { log.emplace_back(line); });
        SetLogToStderr(false);
        // 3 × 2: an opaque top row of red and a bottom row whose middle
        // pixel is half transparent.
        const uint8_t rgba[] = {255, 0, 0,   255, 255, 0,   0, 255, 255, 0, 0,   255,
                                0,   0, 255, 255, 0,   255, 0, 128, 0,   0, 255, 255};
        auto append = [](void* to, void* data, int size) {
            auto* bytes = static_cast<uint8_t*>(data);
            static_cast<std::vector<uint8_t>*>(to)->insert(
                static_cast<std::vector<uint8_t>*>(to)->end(), bytes, bytes + size);
        };
        ASSERT_TRUE(stbi_write_png_to_func(append, &good, 3, 2, 4, rgba, 12));
    }
    void TearDown() override {
        RemoveLogSink(sink);
        SetLogToStderr(true);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const auto file = dir / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file;
    }
    // Sound chunks around compressed data that is not zlib at all: only the
    // decoder can tell, so the picture loads and says so when first needed.
    std::vector<uint8_t> NotInflating() const {
        std::vector<uint8_t> bad = good;
        const Chunk data = Chunks(good)[1];
        uint8_t* body = &bad[data.at + 8];
        std::memset(body, 0xFF, data.length);
        const uint32_t crc = PngCrc(&bad[data.at + 4], data.length + 4);
        for (int i = 0; i < 4; ++i)
            bad[data.at + 8 + data.length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        return bad;
    }
    bool Logged(const std::string& a, const std::string& b) const {
        for (auto& l : log)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    }
    std::filesystem::path dir;
    std::vector<uint8_t> good;
    std::vector<std::string> log;
    int sink = 0;
};

TEST_F(TextureFileTest, PngKnowsItsSizeAtLoadAndDecodesWhenFirstNeeded) {
    auto picture = LoadPictureFile(Write("p.png", good));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 3);
    EXPECT_EQ(picture->Height(), 2);
    EXPECT_FALSE(picture->IsDecoded());
    // Bottom row first.
    const std::vector<uint8_t> bottom = {0, 0, 255, 255, 0, 255, 0, 128, 0, 0, 255, 255};
    ASSERT_EQ(picture->Pixels().size(), 24u);
    EXPECT_TRUE(picture->IsDecoded());
    EXPECT_TRUE(std::equal(bottom.begin(), bottom.end(), picture->Pixels().begin()));
    EXPECT_TRUE(picture->HasAlpha());

    auto texture = LoadTextureFile(Write("t.png", good));
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->HasAlpha());  // asking decodes too
    EXPECT_TRUE(texture->IsDecoded());
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(TextureFileTest, DamagedPngIsRefusedAtLoad) {
    const auto chunks = Chunks(good);
    ASSERT_GE(chunks.size(), 3u);
    ASSERT_EQ(chunks[1].type, "IDAT");
    std::vector<uint8_t> flipped = good;
    flipped[chunks[1].at + 8 + chunks[1].length / 2] ^= 0x04;
    std::vector<uint8_t> noData(good.begin(), good.begin() + long(chunks[1].at));
    noData.insert(noData.end(), good.begin() + long(chunks[2].at), good.end());
    std::vector<uint8_t> noHeader(good.begin(), good.begin() + 8);
    noHeader.insert(noHeader.end(), good.begin() + long(chunks[1].at), good.end());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"cut.png",
         std::vector<uint8_t>(good.begin(),
                              good.begin() + long(chunks[1].at + 8 + chunks[1].length / 2)),
         "runs past the end"},
        {"no_end.png", std::vector<uint8_t>(good.begin(), good.begin() + long(chunks.back().at)),
         "before its end chunk"},
        {"flipped.png", flipped, "fails its checksum"},
        {"no_data.png", noData, "no image data"},
        {"no_header.png", noHeader, "does not start with its header"},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, "unknown image type"},
    };
    for (const auto& c : cases) {
        log.clear();
        const auto file = Write(c.name, c.bytes);
        EXPECT_FALSE(LoadPictureFile(file)) << c.name;
        EXPECT_TRUE(Logged("picture: cannot load " + file.string(), c.reason))
            << c.name << ": " << (log.empty() ? "no log line" : log.front());
    }
}

// The checksums are read eight bytes at a time with the odd bytes after:
// chunks of many lengths pass whole and fail on any one flipped bit, at
// the start, the middle or the end of their type and data.
TEST_F(TextureFileTest, EveryChunkLengthIsCheckedWholeAndToItsLastByte) {
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {7, 3}, {13, 5}, {40, 9}, {64, 33}};
    for (const auto& [w, h] : sizes) {
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 37 + i / 5);
        std::vector<uint8_t> png;
        auto append = [](void* to, void* data, int size) {
            auto* bytes = static_cast<uint8_t*>(data);
            auto* out = static_cast<std::vector<uint8_t>*>(to);
            out->insert(out->end(), bytes, bytes + size);
        };
        ASSERT_TRUE(stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4));
        std::string why;
        const auto size = CheckPng(png, &why);
        ASSERT_TRUE(size) << w << "x" << h << ": " << why;
        EXPECT_EQ(size->width, w);
        EXPECT_EQ(size->height, h);
        for (const Chunk& chunk : Chunks(png)) {
            // Type and data, the bytes the checksum covers.
            const size_t first = chunk.at + 4, last = chunk.at + 8 + chunk.length - 1;
            for (const size_t at : {first, first + (last - first) / 2, last}) {
                for (const uint8_t bit : {uint8_t(0x01), uint8_t(0x80)}) {
                    std::vector<uint8_t> flipped = png;
                    flipped[at] ^= bit;
                    why.clear();
                    EXPECT_FALSE(CheckPng(flipped, &why))
                        << w << "x" << h << " " << chunk.type << " byte " << at;
                    EXPECT_NE(why.find("fails its checksum"), std::string::npos)
                        << w << "x" << h << " " << chunk.type << " byte " << at << ": " << why;
                }
            }
        }
    }
}

TEST_F(TextureFileTest, AFolderIsNoPicture) {
    const auto folder = dir / "folder.png";
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(LoadPictureFile(folder));
    EXPECT_FALSE(LoadTextureFile(folder));
    EXPECT_TRUE(Logged("texture: cannot load " + folder.string(), "not a file"))
        << (log.empty() ? "no log line" : log.front());
}

TEST_F(TextureFileTest, PixelsThatDoNotInflateDrawAsMissingWithOneLine) {
    const auto file = Write("bad_data.png", NotInflating());

    auto picture = LoadPictureFile(file);
    ASSERT_TRUE(picture) << (log.empty() ? "no log line" : log.front());
    EXPECT_EQ(picture->Width(), 3);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(picture->Pixels().empty());
    EXPECT_FALSE(picture->HasAlpha());
    EXPECT_EQ(picture->Upload(), 0u);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(Logged(file.string(), "cannot be decoded"));
}

// A loaded picture leaves its bytes in its file until its pixels are first
// needed. If the file is gone or changed by then, what it holds then is
// what it draws, and the line says so: gone or damaged it draws as
// missing with one line, of another size it is refused with one line, and
// another picture of the same size is simply that picture.
TEST_F(TextureFileTest, AFileChangedBeforeTheFirstNeedIsReadAsItIsThen) {
    auto encode = [](int w, int h, std::vector<uint8_t> rgba) {
        std::vector<uint8_t> png;
        auto append = [](void* to, void* data, int size) {
            auto* bytes = static_cast<uint8_t*>(data);
            static_cast<std::vector<uint8_t>*>(to)->insert(
                static_cast<std::vector<uint8_t>*>(to)->end(), bytes, bytes + size);
        };
        EXPECT_TRUE(stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4));
        return png;
    };
    // Top row first, as stb writes them; the bottom-left texel is the first
    // of the pixels.
    const auto other = encode(3, 2, {1, 1, 1, 255, 1, 1, 1, 255, 1, 1, 1, 255,  //
                                     9, 9, 9, 255, 1, 1, 1, 255, 1, 1, 1, 255});
    const auto wider = encode(4, 1, std::vector<uint8_t>(16, 255));
    struct Case {
        const char* what;
        std::optional<std::vector<uint8_t>> then;  // none: the file is removed
        int first;                                 // its first pixel's red; -1: no pixels
        const char* line;                          // none: no line
    } cases[] = {
        {"as it was", good, 0, nullptr},
        {"another picture of its size", other, 9, nullptr},
        {"removed", std::nullopt, -1, "cannot be read again"},
        {"damaged", NotInflating(), -1, "cannot be decoded"},
        {"of another size", wider, -1, "cannot be decoded"},
    };
    for (const Case& c : cases) {
        log.clear();
        const auto file = Write("changed.png", good);
        auto picture = LoadPictureFile(file);
        ASSERT_TRUE(picture) << c.what;
        if (c.then)
            Write("changed.png", *c.then);
        else
            std::filesystem::remove(file);
        const std::vector<uint8_t>& pixels = picture->Pixels();
        EXPECT_EQ(pixels.empty() ? -1 : int(pixels[0]), c.first) << c.what;
        EXPECT_EQ(picture->Width(), 3) << c.what;
        EXPECT_EQ(picture->Upload(), 0u) << c.what;  // no context here
        if (c.line) {
            EXPECT_EQ(log.size(), 1u) << c.what;
            EXPECT_TRUE(Logged(file.string(), c.line)) << c.what;
        } else {
            EXPECT_TRUE(log.empty()) << c.what << ": " << log.front();
        }
    }
}

// What a load and the first need of the pixels show of a file: whether it
// loaded, what it holds, and the log lines of each moment.
struct Seen {
    bool loaded = false;
    bool decodedAtLoad = false;
    std::vector<uint8_t> pixels;
    bool hasAlpha = false;
    std::vector<TexelRect> opaque, visible;
    std::vector<std::string> logAtLoad, logAtDraw;
};

// Decoding ahead changes when the work is done, not what comes of it: a
// good picture or texture holds the same pixels and areas (its visible
// pieces found on the worker), a missing or damaged file is refused at
// load with the same line, and pixels that do not inflate still load and
// say so at their first need, with the same line.
TEST_F(TextureFileTest, DecodedAheadLoadsAndLogsAsDecodedAtFirstNeed) {
    std::vector<uint8_t> flipped = good;
    const Chunk data = Chunks(good)[1];
    flipped[data.at + 8 + data.length / 2] ^= 0x04;
    // 16 × 12, opaque but for a clear left column: an opaque area to find.
    std::vector<uint8_t> panel;
    {
        std::vector<uint8_t> rgba(16 * 12 * 4, 255);
        for (int y = 0; y < 12; ++y) rgba[size_t(y) * 16 * 4 + 3] = 0;
        auto append = [](void* to, void* data, int size) {
            auto* bytes = static_cast<uint8_t*>(data);
            auto* out = static_cast<std::vector<uint8_t>*>(to);
            out->insert(out->end(), bytes, bytes + size);
        };
        ASSERT_TRUE(stbi_write_png_to_func(append, &panel, 16, 12, 4, rgba.data(), 16 * 4));
    }
    // 64 × 8: two opaque ends with a wide clear gap between, drawn as two pieces.
    std::vector<uint8_t> ends;
    {
        std::vector<uint8_t> rgba(64 * 8 * 4, 255);
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 56; ++x) rgba[(size_t(y) * 64 + x) * 4 + 3] = 0;
        auto append = [](void* to, void* data, int size) {
            auto* bytes = static_cast<uint8_t*>(data);
            auto* out = static_cast<std::vector<uint8_t>*>(to);
            out->insert(out->end(), bytes, bytes + size);
        };
        ASSERT_TRUE(stbi_write_png_to_func(append, &ends, 64, 8, 4, rgba.data(), 64 * 4));
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // none: no such file
        bool picture;
    } cases[] = {
        {"good.png", good, true},
        {"panel.png", panel, true},
        {"ends.png", ends, true},
        {"ends_texture.png", ends, false},
        {"good_texture.png", good, false},
        {"missing.png", {}, true},
        {"flipped.png", flipped, true},
        {"not_inflating.png", NotInflating(), true},
        {"not_inflating_texture.png", NotInflating(), false},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, true},
    };
    auto see = [&](const Case& c, const std::filesystem::path& file) {
        Seen seen;
        log.clear();
        std::shared_ptr<Texture> texture;
        if (c.picture)
            texture = LoadPictureFile(file);
        else
            texture = LoadTextureFile(file);
        seen.logAtLoad = log;
        log.clear();
        if ((seen.loaded = texture != nullptr)) {
            seen.decodedAtLoad = texture->IsDecoded();
            seen.opaque = texture->OpaqueAreas();
            seen.visible = texture->VisiblePieces();
            seen.hasAlpha = texture->HasAlpha();
            seen.pixels = texture->Pixels();
            texture->Upload();  // no context: nothing to upload to
        }
        seen.logAtDraw = log;
        return seen;
    };
    std::vector<std::filesystem::path> pictures, textures;
    std::vector<Seen> atFirstNeed;
    for (const auto& c : cases) {
        const auto file = dir / c.name;
        if (!c.bytes.empty()) Write(c.name, c.bytes);
        atFirstNeed.push_back(see(c, file));
        (c.picture ? pictures : textures).push_back(file);
    }
    log.clear();
    DecodeTexturesAhead(pictures, textures);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Seen ahead = see(c, dir / c.name);
        const Seen& first = atFirstNeed[i];
        EXPECT_EQ(ahead.loaded, first.loaded) << c.name;
        EXPECT_EQ(ahead.pixels, first.pixels) << c.name;
        EXPECT_EQ(ahead.hasAlpha, first.hasAlpha) << c.name;
        EXPECT_TRUE(ahead.opaque == first.opaque) << c.name;
        EXPECT_TRUE(ahead.visible == first.visible) << c.name;
        EXPECT_EQ(ahead.decodedAtLoad, !first.pixels.empty()) << c.name << ": decoded ahead";
        EXPECT_EQ(ahead.logAtLoad, first.logAtLoad) << c.name;
        EXPECT_EQ(ahead.logAtDraw, first.logAtDraw) << c.name;
        EXPECT_TRUE(first.loaded || !first.logAtLoad.empty()) << c.name << " refused silently";
        EXPECT_TRUE(!first.pixels.empty() || !first.logAtLoad.empty() || !first.logAtDraw.empty())
            << c.name << " lost its pixels silently";
    }
    DropTexturesDecodedAhead();
    EXPECT_TRUE(atFirstNeed[0].logAtLoad.empty() && !atFirstNeed[0].decodedAtLoad);
    ASSERT_EQ(atFirstNeed[1].opaque.size(), 1u);
    EXPECT_TRUE((atFirstNeed[1].opaque[0] == TexelRect{1, 0, 15, 12}));
    EXPECT_FALSE(atFirstNeed[1].visible.empty());
    EXPECT_EQ(atFirstNeed[2].visible.size(), 2u) << "the clear gap is left out";
    EXPECT_EQ(atFirstNeed[3].visible.size(), 1u) << "a repeating texture shows whole";
    DecodeTexturesAhead(pictures, textures);
    EXPECT_TRUE(see(cases[0], dir / cases[0].name).decodedAtLoad);
    EXPECT_FALSE(see(cases[0], dir / cases[0].name).decodedAtLoad)
        << "a result is taken once; the next load reads the file again";
    DropTexturesDecodedAhead();
}

// Loads of a file decoded ahead, while the texture the first made lives and
// until the drop, get that texture: decoded, with no second read of the
// file. A picture and a texture of the same file stay apart, and after the
// drop a load reads the file as it is then.
TEST_F(TextureFileTest, LoadsOfAFileDecodedAheadShareItsTextureUntilTheDrop) {
    const auto file = Write("goal.png", good);
    const auto other = Write("other.png", good);
    DecodeTexturesAhead({other}, {file});
    auto first = LoadTextureFile(file);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsDecoded());
    std::filesystem::remove(file);
    auto second = LoadTextureFile(dir / "sub" / ".." / "goal.png");
    EXPECT_EQ(second, first);
    auto picture = LoadPictureFile(other);
    ASSERT_TRUE(picture);
    auto texture = LoadTextureFile(other);
    ASSERT_TRUE(texture);
    EXPECT_NE(std::static_pointer_cast<Texture>(picture), texture) << "another kind";
    EXPECT_FALSE(texture->IsDecoded()) << "the picture took the result";
    first.reset();
    second.reset();
    Write("goal.png", good);
    EXPECT_FALSE(LoadTextureFile(file)->IsDecoded()) << "none lives: the file is read";
    DropTexturesDecodedAhead();
    std::filesystem::remove(other);
    EXPECT_FALSE(LoadPictureFile(other)) << "after the drop nothing is shared";
    EXPECT_TRUE(log.size() == 1 && Logged("picture: cannot load " + other.string(), ""))
        << log.size();
}

// What was decoded ahead and not taken goes with the drop: a later load
// reads the file as it is then.
TEST_F(TextureFileTest, DecodedAheadAndDroppedIsReadAgainAtLoad) {
    const auto file = Write("later.png", good);
    DecodeTexturesAhead({file}, {});
    DropTexturesDecodedAhead();
    std::filesystem::remove(file);
    EXPECT_FALSE(LoadPictureFile(file));
    EXPECT_TRUE(Logged("picture: cannot load " + file.string(), ""));
}

}  // namespace
}  // namespace mj
