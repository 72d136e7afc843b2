#pragma once
// One picture the GUI drew, as the renderer and the GUI dump read it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/gui/rect.h"

namespace mj {

struct DrawItem {
    std::shared_ptr<Asset> picture;
    std::string path;          // the picture's resource path ("" for one made in code)
    Rect rect;                 // GUI pixels after every group offset, stretched to fill
    std::optional<Rect> clip;  // set only when `rect` reaches outside its groups' area
    int depth = 0;
    int order = 0;  // submission order within the frame, from 0
};

// A JSON array with one object per item, in the order given. Each object has
// the keys "picture" (path), "rect" ([x, y, w, h]), "depth", "order" and, only
// when the item is clipped, "clip" ([x, y, w, h]); keys are written sorted.
std::string DrawListToJson(const std::vector<DrawItem>& items);

}  // namespace mj
