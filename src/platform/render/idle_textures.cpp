/*
 * Notes the last drawn frame of each texture by its address. Sweep walks those notes, releases
 * textures left undrawn too long and drops their entries, so a later Drawn starts them again.
 */
#include "platform/render/idle_textures.h"

namespace mj {

void IdleTextures::Drawn(const std::shared_ptr<Texture>& texture, int64_t frame) {
    if (!texture) return;
    Seen& seen = seen_[texture.get()];
    // A new texture at an address an expired one had is watched afresh.
    if (seen.texture.owner_before(texture) || texture.owner_before(seen.texture))
        seen.texture = texture;
    seen.frame = frame;
}

int IdleTextures::Sweep(int64_t frame) {
    if (frame % SWEEP_EVERY != 0) return 0;
    int given = 0;
    for (auto it = seen_.begin(); it != seen_.end();) {
        std::shared_ptr<Texture> texture = it->second.texture.lock();
        if (!texture) {
            it = seen_.erase(it);
            continue;
        }
        // A texture last drawn in frame 10 is due from frame 130, and the sweep of frame 150
        // releases it.
        if (frame - it->second.frame >= IDLE_FRAMES) {
            given += texture->Release() ? 1 : 0;
            it = seen_.erase(it);
            continue;
        }
        ++it;
    }
    return given;
}

}  // namespace mj
