#pragma once
// The immediate-mode GUI: one frame of pictures, buttons, groups and sliders.
//
// Calls, every frame: BeginFrame(pointers) once; then, for each component's
// GUI pass, BeginPass() followed by that component's calls; then EndFrame()
// once. Everything is in GUI pixels from the top-left of the screen. The GUI
// loads nothing: pictures and skins are borrowed shared pointers.
//
// Depth: lower is in front. Pictures are drawn back to front (DrawList), and a
// press goes to the front-most control under it.
//
// Input is resolved one frame late, from what was submitted:
// - A press that begins in frame N goes, in EndFrame of frame N, to the
//   front-most control (button or slider) under it among the controls
//   submitted in frame N, clipped to their groups. Front-most is the lowest
//   depth; among equal depths the control submitted last wins, because it is
//   drawn over the earlier one. A control hidden behind it gets nothing.
// - From frame N+1 that control holds the pointer. A button returns true in the
//   pass in which the pointer is released while over it; released anywhere
//   else, or cancelled (the pointer vanishes while down), nothing fires.
// - A press and a release that arrive in the same frame (a script can do
//   that) are resolved as a press in that frame, and the release is delivered
//   in the next frame's pass, at the position where it happened: the button
//   fires one frame after the tap.
// - A control is known across frames by its kind, depth, screen rectangle,
//   clip and its count among identical controls of the frame; a control that
//   moves or changes depth while held loses its pointer.
//
// Misuse (EndGroup without a group, groups left open at the end of a pass, a
// style the skin lacks) writes one log line and goes on.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/asset.h"
#include "platform/gui/draw_item.h"
#include "platform/gui/pointer_state.h"
#include "platform/gui/rect.h"
#include "platform/gui/skin.h"

namespace mj {

// The thumb a slider draws at its value. `around` is the thumb's rectangle
// relative to the value's point: (track x + t * track w, track's vertical
// centre), t the value's fraction of the range; {-w/2, -h/2, w, h} centres it.
// The thumb is pressable like the track. A none picture draws nothing; an
// empty `around` makes no thumb at all.
struct SliderThumb {
    std::shared_ptr<Asset> picture;
    Rect around;
};

// A control's hit area as submitted in the last frame (screen rectangle after
// groups and clipping), for tools and bots that want to know what is pressable.
struct HitArea {
    Rect rect;
    int depth = 0;
    int order = 0;  // submission order within the frame
};

class Gui {
  public:
    static constexpr const char* INVISIBLE_STYLE = "btn_0";

    // Starts a frame with this frame's pointers (GUI pixels, top-left).
    void BeginFrame(const std::vector<PointerState>& pointers);
    // Starts one component's pass: depth 0, no skin, no group.
    void BeginPass();
    // Resolves this frame's presses and sorts the draw list.
    void EndFrame();

    void SetDepth(int depth) { depth_ = depth; }
    int Depth() const { return depth_; }
    void SetSkin(const Skin* skin) { skin_ = skin; }

    // Draws a picture stretched over `rect`. A none picture or an empty rect
    // draws nothing (whoever failed to load the picture has said so).
    void DrawPicture(const std::shared_ptr<Asset>& picture, Rect rect);

    // A button with the skin's `style`; true in the pass where it fires.
    bool Button(Rect rect, std::string_view style);

    // A horizontal slider over `track`: while it holds a pointer, the value
    // follows the pointer's x linearly from `min` at the left edge to `max` at
    // the right edge, clamped; a press on the track jumps there. The thumb,
    // when given, is also pressable. Returns the value clamped to the range.
    float HorizontalSlider(Rect track, float value, float min, float max,
                           const SliderThumb& thumb = {});

    // Offsets everything inside by the group's top-left and clips drawing and
    // hit testing to the group's rectangle (within any enclosing group).
    void BeginGroup(Rect rect);
    void EndGroup();

    // Back to front: highest depth first, submission order within a depth.
    // Valid after EndFrame until the next BeginFrame.
    const std::vector<DrawItem>& DrawList() const { return drawList_; }
    std::string DrawListJson() const { return DrawListToJson(drawList_); }
    // The controls submitted in the last frame, in submission order.
    std::vector<HitArea> HitAreas() const;

  private:
    enum class ControlKind { Button, Slider };
    struct ControlKey {
        ControlKind kind;
        int depth;
        Rect rect;
        std::optional<Rect> clip;
        int occurrence;
        bool operator==(const ControlKey&) const = default;
    };
    struct Control {
        ControlKey key;
        std::vector<Rect> hitRects;  // clipped screen rectangles
        int order;
    };
    // A pointer that a control holds.
    struct Hold {
        ControlKey control;
        bool released = false;
        float releaseX = 0, releaseY = 0;
        bool delivered = false;  // a released button already fired for it
    };
    struct Group {
        float originX, originY;
        Rect clip;
    };

    Rect ToScreen(Rect rect) const;
    std::optional<Rect> CurrentClip() const;
    ControlKey MakeKey(ControlKind kind, const Rect& screen);
    const PointerState* FindPointer(int64_t id) const;
    void Record(const std::shared_ptr<Asset>& picture, const Rect& screen);
    void CloseOpenGroups(const char* where);

    std::vector<PointerState> pointers_;
    std::map<int64_t, Hold> holds_;  // by pointer id
    std::vector<Control> controls_;
    std::vector<DrawItem> drawList_;
    std::vector<Group> groups_;
    std::set<std::pair<const Skin*, std::string>, std::less<>> warnedStyles_;
    const Skin* skin_ = nullptr;
    int depth_ = 0;
    int drawOrder_ = 0;
};

}  // namespace mj
