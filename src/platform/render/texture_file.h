#pragma once
// Reading a texture's file, apart from the Texture it makes: what the load
// does on the main thread, and what a start does ahead on a worker for the
// pictures it knows its title will draw (DecodeTexturesAhead), so that
// their first draw finds them decoded. Nothing here logs: the load that
// takes a result says what it found, at the moment it always has.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/image_file.h"
#include "platform/render/opaque_area.h"

namespace mj {

struct DecodedPng {
    ImageRgba image;
    bool hasAlpha = false;
    // A picture's areas, when they were asked for (see DecodePng).
    std::optional<std::vector<TexelRect>> opaque;
    std::optional<std::vector<TexelRect>> visible;
};

struct TextureFile {
    std::string error;  // why the file makes no texture; empty when it does
    // A checked PNG left compressed: not decoded yet, or its pixels did not
    // decode ahead (the first draw tries again and says why).
    std::vector<uint8_t> png;
    PngSize size;
    std::optional<DecodedPng> decoded;  // a PNG decoded ahead
    std::optional<ImageRgba> image;     // a file of another kind, decoded at once
};

// `decode` decodes a PNG too; `pictureAreas` also finds the areas a
// picture is drawn by (see DecodePng).
TextureFile ReadTextureFile(const std::filesystem::path& file, bool decode, bool pictureAreas);

// None (and *error) when the pixels do not decode or their size is not the
// one the file's header gave. `pictureAreas`: also the opaque area and the
// visible pieces of a picture (one that clamps to its edge), the scans its
// first draw would otherwise make.
std::optional<DecodedPng> DecodePng(const std::vector<uint8_t>& png, int width, int height,
                                    bool pictureAreas, std::string* error);

// A few rectangles of fully opaque texels of RGBA pixels, the largest first
// (OpaqueRects in opaque_area.h), as Texture::OpaqueAreas gives them.
std::vector<TexelRect> OpaqueRectsOf(int width, int height, const std::vector<uint8_t>& rgba,
                                     bool hasAlpha);

// The pieces of a picture that clamps to its edge that can show
// (VisiblePieces in visible_area.h), as Texture::VisiblePieces gives them.
std::vector<TexelRect> VisiblePiecesOf(int width, int height, const std::vector<uint8_t>& rgba,
                                       bool hasAlpha);

// Whether some pixel is not fully opaque.
bool AnyTranslucent(const std::vector<uint8_t>& rgba);

// Reads, checks and decodes these files on a worker (pictures with their
// areas); a later load of one of them takes the result. Results not taken
// are let go at DropTexturesDecodedAhead.
void DecodeTexturesAhead(std::vector<std::filesystem::path> pictures,
                         std::vector<std::filesystem::path> textures);
void DropTexturesDecodedAhead();
// The result decoded ahead for the file, if any (taken once).
std::optional<TextureFile> TakeTextureDecodedAhead(const std::filesystem::path& file);
// What a load made of a result decoded ahead, kept (weakly) until the drop
// for the other loads of the same file and kind: the goal models and the
// game each load the goals' texture before the title is shown, and each
// further load would read and check the file again, and the one drawn
// decode it on the main thread at its first draw. Main thread only.
void ShareLoadedAhead(const std::string& kind, const std::filesystem::path& file,
                      const std::shared_ptr<void>& made);
std::shared_ptr<void> LoadedAhead(const std::string& kind, const std::filesystem::path& file);

}  // namespace mj
