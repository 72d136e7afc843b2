/*
 * Turns the GUI's draw list into JSON text, one object per picture.
 */
#include "platform/gui/draw_item.h"

#include <nlohmann/json.hpp>

namespace mj {
namespace {

nlohmann::json RectJson(const Rect& r) {
    return nlohmann::json::array({r.x, r.y, r.w, r.h});
}

}  // namespace

std::string DrawListToJson(const std::vector<DrawItem>& items) {
    auto list = nlohmann::json::array();
    for (const DrawItem& item : items) {
        nlohmann::json o;
        o["picture"] = item.path;
        o["rect"] = RectJson(item.rect);
        if (item.clip) o["clip"] = RectJson(*item.clip);
        o["depth"] = item.depth;
        o["order"] = item.order;
        list.push_back(std::move(o));
    }
    // Without arguments dump() writes a single unindented line, and it throws if a path is not
    // valid UTF-8.
    return list.dump();
}

}  // namespace mj
