#include "platform/render/texture.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_context.h"
#include "platform/render/texture_file.h"

namespace mj {
namespace {

// PNG files stay compressed until drawn unless decoded ahead; anything else
// stb reads is decoded now.
template <class T, class... Extra>
std::shared_ptr<T> LoadFile(const char* kind, const std::filesystem::path& file, Extra... extra) {
    if (auto same = LoadedAhead(kind, file)) return std::static_pointer_cast<T>(same);
    std::optional<TextureFile> ahead = TakeTextureDecodedAhead(file);
    TextureFile read = ahead ? std::move(*ahead) : ReadTextureFile(file, false, false);
    std::shared_ptr<T> texture;
    try {
        if (read.decoded)
            texture = std::make_shared<T>(std::move(*read.decoded), extra..., file.string());
        else if (!read.png.empty()) {
            texture = std::make_shared<T>(std::move(read.png), read.size.width, read.size.height,
                                          extra..., file.string());
            texture->LeaveInFile();
        } else if (read.image)
            texture = std::make_shared<T>(std::move(*read.image), extra...);
    } catch (const std::exception& e) {
        texture = nullptr;
        read.error = e.what();
    }
    if (!texture) Log(std::string(kind) + ": cannot load " + file.string() + ": " + read.error);
    if (texture && ahead) ShareLoadedAhead(kind, file, texture);
    return texture;
}

// How many levels a texture of `width` × `height` has down to 1 × 1.
int LevelCount(int width, int height) {
    int levels = 1;
    for (int w = width, h = height; w > 1 || h > 1; ++levels) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return levels;
}

// Writes one level's pixels into storage made by MakeStorage.
void WriteLevel(int level, int width, int height, const uint8_t* pixels, bool immutable) {
    if (immutable)
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
}

// Storage for exactly `levels` levels, where the GL can be told so: given
// the levels one by one, a GL guesses how many will follow and holds more
// than the chain (offscreen on llvmpipe, some 5 % more for a 512 x 512
// repeating texture). Elsewhere the filter and the last level, set before
// this, lead the guess. True when the levels are to be written into it.
bool MakeStorage(int levels, int width, int height) {
    if (!GlHasFeature(42, 30, "GL_ARB_texture_storage")) return false;
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
    return true;
}

// Each smaller level averages 2 × 2 pixels of the one above (the last row
// or column of an odd size counts twice), down to 1 × 1. Done here rather
// than by glGenerateMipmap: a software GL makes that a draw with shaders of
// its own to build, which costs far more at start-up than these few loops.
void UploadMipmaps(int width, int height, const std::vector<uint8_t>& base, bool immutable) {
    const uint8_t* above = base.data();
    std::vector<uint8_t> buffers[2];
    int levels = 0;
    for (int w = width, h = height; w > 1 || h > 1; ++levels) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        std::vector<uint8_t>& level = buffers[levels % 2];
        level.resize(static_cast<size_t>(nw) * nh * 4);
        auto at = [&](int x, int y, int c) {
            return unsigned(above[(static_cast<size_t>(y) * w + x) * 4 + c]);
        };
        for (int y = 0; y < nh; ++y) {
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                for (int c = 0; c < 4; ++c) {
                    const unsigned sum =
                        at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c);
                    level[(static_cast<size_t>(y) * nw + x) * 4 + c] = uint8_t((sum + 2) / 4);
                }
            }
        }
        WriteLevel(levels + 1, nw, nh, level.data(), immutable);
        above = level.data();
        w = nw;
        h = nh;
    }
}

}  // namespace

Texture::Texture(ImageRgba image, Wrap wrap)
    : width_(image.width),
      height_(image.height),
      wrap_(wrap),
      pixels_(std::move(image.pixels)),
      hasAlpha_(AnyTranslucent(pixels_)) {
    FindVisible();
}

Texture::Texture(std::vector<uint8_t> png, int width, int height, Wrap wrap, std::string file)
    : width_(width),
      height_(height),
      wrap_(wrap),
      file_(std::move(file)),
      png_(std::move(png)),
      visible_{{0, 0, width, height}} {}

void Texture::FindVisible() const {
    // A repeating texture's edge texels show beside the opposite edge.
    if (wrap_ == Wrap::ClampToEdge)
        visible_ = VisiblePiecesOf(width_, height_, pixels_, hasAlpha_);
    else
        visible_ = {{0, 0, width_, height_}};
}

Texture::Texture(DecodedPng decoded, Wrap wrap, std::string file)
    : width_(decoded.image.width),
      height_(decoded.image.height),
      wrap_(wrap),
      file_(std::move(file)),
      pixels_(std::move(decoded.image.pixels)),
      hasAlpha_(decoded.hasAlpha),
      opaque_(decoded.opaque.value_or(std::vector<TexelRect>{})),
      opaqueKnown_(decoded.opaque.has_value()) {
    // Found beside the decode when it was done ahead for a picture.
    if (decoded.visible && wrap_ == Wrap::ClampToEdge)
        visible_ = std::move(*decoded.visible);
    else
        FindVisible();
}

void Texture::Decode() const {
    if (unread_) {
        unread_ = false;
        if (!ReadFileBack()) return;
        if (png_.empty()) return;  // not a PNG now: decoded as it was read
    }
    std::string error;
    std::optional<DecodedPng> decoded = DecodePng(png_, width_, height_, false, &error);
    png_.clear();
    png_.shrink_to_fit();
    if (!decoded) {
        Log("texture: " + file_ + " cannot be decoded: " + error + "; it draws as missing");
        // The line above is the one this texture gets.
        warnedLost_ = true;
        return;
    }
    pixels_ = std::move(decoded->image.pixels);
    hasAlpha_ = decoded->hasAlpha;
    FindVisible();
}

const std::vector<TexelRect>& Texture::VisiblePieces() const {
    if (!IsDecoded()) Decode();
    return visible_;
}

const std::vector<TexelRect>& Texture::OpaqueAreas() const {
    if (!IsDecoded()) Decode();
    if (!opaqueKnown_ && !pixels_.empty()) {
        opaque_ = OpaqueRectsOf(width_, height_, pixels_, hasAlpha_);
        opaqueKnown_ = true;
    }
    return opaque_;
}

const std::vector<uint8_t>& Texture::Pixels() const {
    if (!IsDecoded()) Decode();
    return pixels_;
}

bool Texture::HasAlpha() const {
    if (!IsDecoded()) Decode();
    return hasAlpha_;
}

std::vector<uint8_t> Texture::TakePixels() {
    if (!IsDecoded()) Decode();
    std::vector<uint8_t> out;
    out.swap(pixels_);
    return out;
}

Texture::~Texture() {
    if (glName_ && glContext_ == LiveGlContext()) glDeleteTextures(1, &glName_);
}

unsigned Texture::Upload() {
    const uint64_t live = LiveGlContext();
    if (live == 0) return 0;
    if (glName_ && glContext_ == live) return glName_;
    if (released_) {
        released_ = false;
        ReadFileBack();
    }
    if (!IsDecoded()) Decode();
    if (pixels_.empty() || width_ <= 0 || height_ <= 0) {
        if (!warnedLost_) {
            Log("texture: " + (Path().empty() ? std::string("(made in code)") : Path()) +
                " has no pixels to upload; it draws as missing");
            warnedLost_ = true;
        }
        glName_ = 0;
        return 0;
    }
    const bool mipmapped = wrap_ == Wrap::Repeat;
    glGenTextures(1, &glName_);
    glBindTexture(GL_TEXTURE_2D, glName_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only a repeating texture is drawn smaller than it is (a picture is
    // drawn at about its size), so only it has smaller levels.
    const int levels = mipmapped ? LevelCount(width_, height_) : 1;
    const GLint wrap = wrap_ == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    const bool immutable = MakeStorage(levels, width_, height_);
    WriteLevel(0, width_, height_, pixels_.data(), immutable);
    if (mipmapped) UploadMipmaps(width_, height_, pixels_, immutable);
    glContext_ = live;
    // GL keeps its own copy; holding ours too would double the memory.
    pixels_.clear();
    pixels_.shrink_to_fit();
    return glName_;
}

bool Texture::Release() {
    if (!glName_ || glContext_ != LiveGlContext() || file_.empty() || !pixels_.empty())
        return false;
    glDeleteTextures(1, &glName_);
    glName_ = 0;
    glContext_ = 0;
    released_ = true;
    return true;
}

void Texture::LeaveInFile() {
    if (png_.empty() || file_.empty()) return;
    png_.clear();
    png_.shrink_to_fit();
    unread_ = true;
}

bool Texture::ReadFileBack() const {
    TextureFile read = ReadTextureFile(file_, false, false);
    if (!read.png.empty()) {
        png_ = std::move(read.png);
    } else if (read.image && read.image->width == width_ && read.image->height == height_) {
        pixels_ = std::move(read.image->pixels);
    } else {
        if (read.error.empty())
            read.error = "it is no longer " + std::to_string(width_) + " x " +
                         std::to_string(height_) + " pixels";
        Log("texture: " + file_ + " cannot be read again: " + read.error + "; it draws as missing");
        warnedLost_ = true;
        return false;
    }
    return true;
}

std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& file) {
    return LoadFile<Texture>("texture", file, Texture::Wrap::Repeat);
}

std::shared_ptr<Picture> LoadPictureFile(const std::filesystem::path& file) {
    return LoadFile<Picture>("picture", file);
}

}  // namespace mj
