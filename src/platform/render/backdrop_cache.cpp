#include "platform/render/backdrop_cache.h"

namespace mj {

BackdropCache::Step BackdropCache::Plan(Key key) {
    if (key.draws.empty()) {
        // Nothing to keep: the picture's memory goes back too.
        Drop();
        last_ = {};
        return Step::Draw;
    }
    const bool steady = key == last_;
    last_ = std::move(key);
    if (holding_ && last_ == kept_) return Step::Copy;
    if (!steady) return Step::Draw;
    kept_ = last_;
    holding_ = true;
    return Step::Keep;
}

void BackdropCache::Drop() {
    holding_ = false;
    kept_ = {};
    image_.Release();
}

}  // namespace mj
