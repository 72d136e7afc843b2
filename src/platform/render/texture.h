#pragma once
// A picture in memory, drawn by the renderer. Loaded from PNG (any format
// stb_image reads), always RGBA 8-bit, rows stored bottom first so texture
// coordinate v = 0 is the bottom of the picture.
//
// Width, height and pixels are readable without GL, so headless runs and
// tests use textures freely. A PNG file is checked at load (see CheckPng)
// and left in its file: it is read again and decoded when its pixels are
// first needed, by the first draw, Pixels() or HasAlpha(), so a picture that
// is never shown costs nothing but its checks. The first draw (or an explicit Upload() while a
// context is live) copies the pixels to GL and releases the CPU copy; a
// texture whose context has gone cannot be uploaded again (it draws as
// missing and says so once in the log), nor can one whose pixels turn out
// not to decode. One read from a file can give its GL copy back (Release)
// and read the file again when next drawn. Main thread only.
//
// `Texture` is the kind "texture" (materials on meshes: wraps, mipmapped);
// `Picture` is the same thing under the kind "picture" (GUI: clamps to the
// edge, no mipmaps). Both load ".png".
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/render/image_file.h"
#include "platform/render/opaque_area.h"
#include "platform/render/texture_file.h"
#include "platform/render/visible_area.h"

namespace mj {

class Texture : public Asset {
  public:
    static constexpr const char* KIND = "texture";

    enum class Wrap { Repeat, ClampToEdge };

    Texture(ImageRgba image, Wrap wrap);
    // A checked PNG file, decoded on first need; `file` names it in the log.
    Texture(std::vector<uint8_t> png, int width, int height, Wrap wrap, std::string file);
    // A PNG file decoded ahead (texture_file.h).
    Texture(DecodedPng decoded, Wrap wrap, std::string file);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // True when some pixel is not fully opaque (false when they do not decode).
    bool HasAlpha() const;
    // A few rectangles of fully opaque texels, the largest first
    // (OpaqueRects in opaque_area.h), found at the first call and kept. Ask
    // before the first draw or TakePixels: once the pixels are gone there
    // are none, as there are when they do not decode.
    const std::vector<TexelRect>& OpaqueAreas() const;
    // The texels that can show when drawn, as a few rectangles
    // (visible_area.h): what a picture is drawn over. The whole picture for
    // one that repeats, has no translucent texel, or whose pixels do not
    // decode (it draws as missing); none when all are fully transparent.
    // Known from the decode on, also once the pixels have gone to GL.
    const std::vector<TexelRect>& VisiblePieces() const;
    // The smallest rectangle holding them.
    TexelRect VisibleArea() const { return Enclosing(VisiblePieces()); }
    Wrap WrapMode() const { return wrap_; }
    // Bottom row first; empty once uploaded, or when the file's pixels do
    // not decode.
    const std::vector<uint8_t>& Pixels() const;
    // Whether the pixels are (or were) decoded; always true for one made from pixels.
    bool IsDecoded() const { return png_.empty() && !unread_; }
    // The file it was read from; empty for one made from pixels.
    const std::string& File() const { return file_; }
    // Lets a checked PNG's bytes go until its pixels are first needed; they
    // are read from its file again then. What a load does: a picture loaded
    // and not drawn yet costs nothing but its checks.
    void LeaveInFile();

    // Hands the pixels (decoded first if need be) to whoever copies them into
    // GL elsewhere, such as the picture atlas; no copy stays here, as after
    // an upload. Empty when they do not decode (the log says so once).
    std::vector<uint8_t> TakePixels();

    // Uploads if a context is live and it was not uploaded in it yet.
    // Returns the GL texture name, or 0 when it cannot be drawn.
    unsigned Upload();
    // Gives its GL copy back to the driver; the next Upload reads the file
    // again (and if it cannot, draws as missing and says so once). False,
    // and nothing changes, for one not uploaded in the live context or not
    // read from a file.
    bool Release();

  private:
    void Decode() const;
    // Its file's bytes (or pixels) as when loaded; false, said once, when
    // they cannot be read or are no longer of its size.
    bool ReadFileBack() const;
    void FindVisible() const;

    int width_;
    int height_;
    Wrap wrap_;
    std::string file_;                  // for the log lines of a file decoded late
    mutable std::vector<uint8_t> png_;  // the file until it is decoded
    mutable std::vector<uint8_t> pixels_;
    mutable bool hasAlpha_ = false;
    mutable std::vector<TexelRect> visible_;
    mutable std::vector<TexelRect> opaque_;
    mutable bool opaqueKnown_ = false;
    unsigned glName_ = 0;
    uint64_t glContext_ = 0;
    mutable bool warnedLost_ = false;
    bool released_ = false;        // uploaded, then its GL copy given back
    mutable bool unread_ = false;  // its bytes are in its file only, not decoded yet
};

class Picture : public Texture {
  public:
    static constexpr const char* KIND = "picture";
    explicit Picture(ImageRgba image) : Texture(std::move(image), Wrap::ClampToEdge) {}
    Picture(std::vector<uint8_t> png, int width, int height, std::string file)
        : Texture(std::move(png), width, height, Wrap::ClampToEdge, std::move(file)) {}
    Picture(DecodedPng decoded, std::string file)
        : Texture(std::move(decoded), Wrap::ClampToEdge, std::move(file)) {}
};

// None and a log line when the file is missing or cannot be decoded.
std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& file);
std::shared_ptr<Picture> LoadPictureFile(const std::filesystem::path& file);

}  // namespace mj
