/*
 * Runs an immediate-mode GUI: controls exist only while they are being drawn, and holds_ carries
 * presses from one frame to the next. BeginFrame takes the pointers and updates the holds, each
 * pass then draws controls that record hit areas and pictures, and EndFrame gives new presses to
 * the frontmost control and sorts the pictures. A press is therefore matched against the controls
 * just drawn, and the control first sees it in the following frame.
 */
#include "platform/gui/gui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace mj {

void Gui::BeginFrame(const std::vector<PointerState>& pointers) {
    pointers_ = pointers;
    controls_.clear();
    drawList_.clear();
    groups_.clear();
    skin_ = nullptr;
    depth_ = 0;
    drawOrder_ = 0;
    // A hold that was released already (a tap read in one frame) waits for
    // this frame's pass; the others follow their pointer.
    for (auto it = holds_.begin(); it != holds_.end();) {
        Hold& hold = it->second;
        if (!hold.released) {
            const PointerState* p = FindPointer(it->first);
            if (!p) {  // the pointer vanished while down: cancelled, nothing fires
                it = holds_.erase(it);
                continue;
            }
            if (!p->down) {
                hold.released = true;
                hold.releaseX = p->x;
                hold.releaseY = p->y;
            }
        }
        ++it;
    }
}

void Gui::BeginPass() {
    // Only groups, depth and skin start afresh; controls and pictures keep adding up over the
    // passes of a frame.
    CloseOpenGroups("a GUI pass");
    depth_ = 0;
    skin_ = nullptr;
}

void Gui::EndFrame() {
    CloseOpenGroups("the GUI frame");
    // Released holds had their pass in this frame; they end here, before this
    // frame's presses make new ones (a pointer id may be pressed again).
    std::erase_if(holds_, [](const auto& entry) { return entry.second.released; });

    for (const PointerState& p : pointers_) {
        if (!p.pressed) continue;
        const Control* front = nullptr;
        for (const Control& c : controls_) {
            // A later control of equal depth wins: it is drawn over the earlier one.
            if (front && c.key.depth > front->key.depth) continue;
            bool under = std::any_of(c.hitRects.begin(), c.hitRects.end(),
                                     [&](const Rect& r) { return r.Contains(p.x, p.y); });
            if (under) front = &c;
        }
        // A press on empty space also ends any hold this pointer still had.
        if (!front) {
            holds_.erase(p.id);
            continue;
        }
        Hold hold{front->key};
        // A tap that went down and up within one frame starts out released, with its release point
        // saved, since the pointer may be gone when the control is next drawn.
        if (!p.down) {
            hold.released = true;
            hold.releaseX = p.x;
            hold.releaseY = p.y;
        }
        holds_[p.id] = hold;
    }

    // Highest depth comes first, so the front is painted last. Stability keeps submission order at
    // equal depth, which agrees with the choice of control above.
    std::stable_sort(drawList_.begin(), drawList_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

void Gui::DrawPicture(const std::shared_ptr<Asset>& picture, Rect rect) {
    Record(picture, ToScreen(rect));
}

bool Gui::Button(Rect rect, std::string_view style) {
    Rect screen = ToScreen(rect);
    std::optional<Rect> clip = CurrentClip();
    Rect hit = clip ? Intersect(screen, *clip) : screen;
    // The key must be made before the control is added, or MakeKey would count the control as its
    // own twin.
    ControlKey key = MakeKey(ControlKind::Button, screen);
    controls_.push_back({key, {hit}, static_cast<int>(controls_.size())});

    bool fired = false;
    bool active = false;
    for (auto& [id, hold] : holds_) {
        if (!(hold.control == key)) continue;
        if (hold.released) {
            // Sliding off before letting go cancels the click, but the release is used up either
            // way.
            if (!hold.delivered && hit.Contains(hold.releaseX, hold.releaseY)) fired = true;
            hold.delivered = true;
        } else if (const PointerState* p = FindPointer(id); p && hit.Contains(p->x, p->y)) {
            active = true;
        }
    }

    // Without a skin the button draws nothing but still takes presses.
    if (skin_) {
        if (const GuiStyle* s = skin_->FindStyle(style)) {
            Record(active && s->active ? s->active : s->normal, screen);
        } else if (warnedStyles_.emplace(skin_, std::string(style)).second) {
            Log("GUI: the skin has no style \"" + std::string(style) +
                "\"; the button is an invisible hit area");
        }
    }
    return fired;
}

float Gui::HorizontalSlider(Rect track, float value, float min, float max,
                            const SliderThumb& thumb) {
    Rect screen = ToScreen(track);
    std::optional<Rect> clip = CurrentClip();
    ControlKey key = MakeKey(ControlKind::Slider, screen);

    // min may be larger than max for a reversed slider, while std::clamp needs its bounds in
    // order.
    float lo = std::min(min, max);
    float hi = std::max(min, max);
    float v = std::isnan(value) ? min : std::clamp(value, lo, hi);

    std::optional<float> pointerX;
    for (auto& [id, hold] : holds_) {
        if (!(hold.control == key)) continue;
        if (hold.released) {
            // There is no hit test here, so a drag keeps control after leaving the track. The
            // first matching hold decides and further pointers are ignored.
            if (!hold.delivered) pointerX = hold.releaseX;
            hold.delivered = true;
        } else if (const PointerState* p = FindPointer(id)) {
            pointerX = p->x;
        }
        break;
    }
    if (pointerX) {
        // For a track at x 100, 200 wide, a pointer at 150 gives t = 0.25: 2.5 on a range of 0 to
        // 10, or 7.5 on 10 to 0.
        float t = screen.w > 0 ? std::clamp((*pointerX - screen.x) / screen.w, 0.0f, 1.0f) : 0.0f;
        v = std::clamp(min + t * (max - min), lo, hi);
    }

    float t = max != min ? (v - min) / (max - min) : 0.0f;
    Rect thumbRect = thumb.around.Offset(screen.x + t * screen.w, screen.y + screen.h * 0.5f);
    Control control{
        key, {clip ? Intersect(screen, *clip) : screen}, static_cast<int>(controls_.size())};
    // The thumb may stick out of the track, so it gets a hit area of its own.
    if (!thumbRect.Empty()) {
        control.hitRects.push_back(clip ? Intersect(thumbRect, *clip) : thumbRect);
    }
    controls_.push_back(std::move(control));
    Record(thumb.picture, thumbRect);
    return v;
}

void Gui::BeginGroup(Rect rect) {
    Rect screen = ToScreen(rect);
    std::optional<Rect> outer = CurrentClip();
    // The origin stays unclipped while the clip can only shrink. A group at (10, 10) inside one at
    // (100, 50) has its origin at (110, 60).
    groups_.push_back({screen.x, screen.y, outer ? Intersect(screen, *outer) : screen});
}

void Gui::EndGroup() {
    if (groups_.empty()) {
        Log("GUI: EndGroup without a BeginGroup; ignored");
        return;
    }
    groups_.pop_back();
}

std::vector<HitArea> Gui::HitAreas() const {
    std::vector<HitArea> areas;
    for (const Control& c : controls_) {
        for (const Rect& r : c.hitRects) {
            // Clipping can leave a control with an empty rectangle; it stays in controls_ but is
            // not reported.
            if (!r.Empty()) areas.push_back({r, c.key.depth, c.order});
        }
    }
    return areas;
}

Rect Gui::ToScreen(Rect rect) const {
    if (groups_.empty()) return rect;
    return rect.Offset(groups_.back().originX, groups_.back().originY);
}

std::optional<Rect> Gui::CurrentClip() const {
    if (groups_.empty()) return std::nullopt;
    return groups_.back().clip;
}

Gui::ControlKey Gui::MakeKey(ControlKind kind, const Rect& screen) {
    ControlKey key{kind, depth_, screen, CurrentClip(), 0};
    // Numbers otherwise identical controls 0, 1, 2 in drawing order. The occurrence is zeroed in
    // the copy because a third twin would otherwise match only the first and get 1 again. Twins
    // must be drawn in the same order each frame to keep their holds.
    for (const Control& c : controls_) {
        ControlKey other = c.key;
        other.occurrence = 0;
        if (other == key) ++key.occurrence;
    }
    return key;
}

// The result points into pointers_ and is valid until the next BeginFrame replaces them.
const PointerState* Gui::FindPointer(int64_t id) const {
    for (const PointerState& p : pointers_) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

void Gui::Record(const std::shared_ptr<Asset>& picture, const Rect& screen) {
    if (!picture || screen.Empty()) return;
    DrawItem item{picture, picture->Path(), screen, std::nullopt, depth_, drawOrder_};
    if (std::optional<Rect> clip = CurrentClip(); clip && !clip->Encloses(screen)) {
        if (Intersect(screen, *clip).Empty()) return;  // wholly hidden by its group
        item.clip = *clip;
    }
    // Counted only once the item is sure to be kept, so order numbers have no gaps.
    ++drawOrder_;
    drawList_.push_back(std::move(item));
}

void Gui::CloseOpenGroups(const char* where) {
    if (groups_.empty()) return;
    Log("GUI: " + std::to_string(groups_.size()) + " group(s) left open at the end of " + where +
        "; closed");
    // A group left open would shift and clip whatever the next pass draws.
    groups_.clear();
}

}  // namespace mj
