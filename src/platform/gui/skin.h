#pragma once
// A GUI skin: named styles that say how a button looks. The game's buttons all
// use a style that draws nothing (an invisible hit area over a picture drawn
// separately), so a style with no pictures is the common case.
//
// Skins are assets: whoever made one keeps a shared_ptr to it; the GUI only
// borrows the pointer for the pass that set it.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/asset.h"

namespace mj {

struct GuiStyle {
    std::shared_ptr<Asset> normal;  // drawn stretched over the button; none draws nothing
    std::shared_ptr<Asset> active;  // while held and under the pointer; none falls back to normal
};

class Skin : public Asset {
  public:
    static constexpr const char* KIND = "skin";

    void SetStyle(std::string name, GuiStyle style) { styles_[std::move(name)] = std::move(style); }
    // None when the skin has no style of that name.
    const GuiStyle* FindStyle(std::string_view name) const {
        auto it = styles_.find(name);
        return it == styles_.end() ? nullptr : &it->second;
    }

  private:
    std::map<std::string, GuiStyle, std::less<>> styles_;
};

}  // namespace mj
