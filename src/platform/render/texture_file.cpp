/*
 * Turns a picture file into checked PNG bytes, decoded pixels or an error, either at once or ahead
 * on a worker. ReadTextureFile tells a PNG by its bytes, checks it and hands it to DecodePng only
 * when asked; other kinds are decoded straight away. DecodeTexturesAhead runs that same read over
 * a list, and TakeTextureDecodedAhead hands the results out. Two stores outlive the calls, the
 * results read ahead and weak pointers to what loads made of them, and DropTexturesDecodedAhead
 * empties both.
 */
#include "platform/render/texture_file.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "platform/core/files_ahead.h"
#include "platform/render/visible_area.h"

namespace mj {
namespace {

FilesAhead<TextureFile>& Ahead() {
    static FilesAhead<TextureFile> ahead;
    return ahead;
}

// The kind is part of the key because the pointers are untyped: a load casts what it finds back to
// the type of its kind.
std::map<std::pair<std::string, std::filesystem::path>, std::weak_ptr<void>>& Shared() {
    static std::map<std::pair<std::string, std::filesystem::path>, std::weak_ptr<void>> shared;
    return shared;
}

}  // namespace

bool AnyTranslucent(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return true;
    return false;
}

std::vector<TexelRect> OpaqueRectsOf(int width, int height, const std::vector<uint8_t>& rgba,
                                     bool hasAlpha) {
    // Enough for the panels and buttons of one picture; smaller opaque
    // bits hide too little to pay for the look.
    constexpr int MOST = 8;
    if (!hasAlpha) return {{0, 0, width, height}};
    // Half a percent of the picture, but at least 64 texels: 512 x 512 gives 262144 / 200 = 1310,
    // while 100 x 100 gives 50 and so 64.
    const long least = std::max(64L, long(width) * height / 200);
    return OpaqueRects(width, height, rgba, MOST, least);
}

std::vector<TexelRect> VisiblePiecesOf(int width, int height, const std::vector<uint8_t>& rgba,
                                       bool hasAlpha) {
    if (!hasAlpha) return {{0, 0, width, height}};
    return VisiblePieces(width, height, rgba);
}

std::optional<DecodedPng> DecodePng(const std::vector<uint8_t>& png, int width, int height,
                                    bool pictureAreas, std::string* error) {
    auto image = ReadImageMemory(png.data(), png.size(), error);
    if (!image) return std::nullopt;
    if (image->width != width || image->height != height) {
        *error = "its size changed";
        return std::nullopt;
    }
    DecodedPng out;
    out.hasAlpha = AnyTranslucent(image->pixels);
    if (pictureAreas) {
        out.opaque = OpaqueRectsOf(width, height, image->pixels, out.hasAlpha);
        out.visible = VisiblePiecesOf(width, height, image->pixels, out.hasAlpha);
    }
    // Moved only after the scans above, which still read these pixels.
    out.image = std::move(*image);
    return out;
}

TextureFile ReadTextureFile(const std::filesystem::path& file, bool decode, bool pictureAreas) {
    TextureFile out;
    // Whatever the decoders throw (a size no memory holds) makes the picture missing.
    try {
        if (auto bytes = ReadFileBytes(file, &out.error); !bytes) {
            // error says why
        } else if (LooksLikePng(*bytes)) {
            if (auto size = CheckPng(*bytes, &out.error)) {
                out.size = *size;
                std::string late;  // said by the first draw, which decodes again
                if (decode)
                    out.decoded = DecodePng(*bytes, size->width, size->height, pictureAreas, &late);
                // The bytes are kept only without decoded pixels, so a checked PNG fills one of
                // the two, never both.
                if (!out.decoded) out.png = std::move(*bytes);
            }
        } else {
            out.image = ReadImageMemory(bytes->data(), bytes->size(), &out.error);
        }
    } catch (const std::exception& e) {
        // Clears whatever was filled in before the throw, so that only the error is left.
        out = TextureFile{};
        out.error = e.what();
    }
    return out;
}

void DecodeTexturesAhead(std::vector<std::filesystem::path> pictures,
                         std::vector<std::filesystem::path> textures) {
    // Copied before the list is moved from below; a file in both lists is read with its areas.
    std::set<std::filesystem::path> withAreas(pictures.begin(), pictures.end());
    std::vector<std::filesystem::path> files = std::move(pictures);
    files.insert(files.end(), textures.begin(), textures.end());
    Ahead().Start(std::move(files), [withAreas = std::move(withAreas)](const auto& file) {
        return ReadTextureFile(file, true, withAreas.count(file) > 0);
    });
}

void DropTexturesDecodedAhead() {
    Ahead().Drop();
    Shared().clear();
}

std::optional<TextureFile> TakeTextureDecodedAhead(const std::filesystem::path& file) {
    return Ahead().Take(file);
}

void ShareLoadedAhead(const std::string& kind, const std::filesystem::path& file,
                      const std::shared_ptr<void>& made) {
    // Normalised so that a/./b.png and a/b.png share one entry; the lookup must do the same.
    Shared()[{kind, file.lexically_normal()}] = made;
}

std::shared_ptr<void> LoadedAhead(const std::string& kind, const std::filesystem::path& file) {
    auto it = Shared().find({kind, file.lexically_normal()});
    // An entry whose asset has since been freed locks to null, just like no entry, and the caller
    // loads the file itself.
    return it == Shared().end() ? nullptr : it->second.lock();
}

}  // namespace mj
