#pragma once
// Small GUI pictures share a few GL textures ("pages"). A frame of the game
// draws a hundred and more pictures from a dozen or two files, interleaved
// (digits, icons, their shadows); each change of texture between two draws
// costs a software GL a copy of its whole shader state for that frame (about
// 64 KB each), and a GPU a bind. Pictures on one page draw as one batch.
//
// A picture goes on a page the first time it is drawn: its pixels are decoded
// (if they were not yet), the part of it that can show (visible_area.h) is
// copied in with a one-texel border repeating its edges (so that filtering
// at its edges reads its own texels, as clamping to the edge would), and its
// CPU copy is released, as an upload of its own would. The copy into the
// page waits for WritePending(), called just before the pictures are drawn:
// a page the frame before still draws from makes the driver finish that
// frame before it takes new texels, and this frame's record, targets and
// uploads can be made in the meantime. Nothing outside that
// part is ever drawn, so its transparent border takes no room on a page. Pictures larger than
// LARGEST on a side, and textures that repeat, keep textures of their own. A page whose pictures
// are all gone is deleted by Sweep(). Needs the GL context it was made in; main thread only.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/render/shelf_packer.h"
#include "platform/render/texture.h"

namespace mj {

class PictureAtlas {
  public:
    static constexpr int PAGE = 512;
    static constexpr int LARGEST = 256;

    // A GL texture, the part of it that holds a picture (`uv`) and which part
    // of the picture that is (`held`), each as (u0, v0, u1, v1) with v = 0
    // at the bottom.
    struct Place {
        unsigned texture;
        glm::vec4 uv;
        glm::vec4 held{0.0f, 0.0f, 1.0f, 1.0f};
        // Where the texture holds `part` of the picture, given as uv is.
        glm::vec4 Map(glm::vec4 part) const;
    };

    PictureAtlas() = default;
    ~PictureAtlas();
    PictureAtlas(const PictureAtlas&) = delete;
    PictureAtlas& operator=(const PictureAtlas&) = delete;

    // Where `picture` is drawn from, putting it on a page on first use. None
    // when it keeps a texture of its own (too large, repeating, or no pixels
    // to copy: its own upload then says why).
    std::optional<Place> Find(const std::shared_ptr<Texture>& picture);
    // A white patch on `page`, for plain rectangles drawn between its pictures;
    // none when `page` is not one of the atlas's.
    std::optional<glm::vec4> WhiteOn(unsigned page) const;
    // Copies into their pages the pictures put on them since the last call;
    // before anything draws from a page.
    void WritePending();
    // Forgets pictures that no longer exist and deletes pages left empty.
    void Sweep();
    size_t PageCount() const { return pages_.size(); }

  private:
    struct Page {
        unsigned texture = 0;
        ShelfPacker packer{PAGE};
        glm::vec4 white{0.0f};
        int pictures = 0;
    };
    struct Entry {
        std::weak_ptr<Texture> picture;
        Page* page;
        glm::vec4 uv;
        glm::vec4 held;
    };

    using Entries = std::unordered_map<const Texture*, Entry>;
    // Texels on their way into a page, border included.
    struct Pending {
        unsigned texture;
        glm::ivec2 at;
        int w, h;
        std::vector<uint8_t> pixels;
    };

    Page* NewPage();
    std::optional<Place> Put(const std::shared_ptr<Texture>& picture);
    Entries::iterator Forget(Entries::iterator entry);

    std::vector<std::unique_ptr<Page>> pages_;
    Entries entries_;
    std::vector<Pending> pending_;
};

}  // namespace mj
