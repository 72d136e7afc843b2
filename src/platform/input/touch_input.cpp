/*
 * Merges SDL events and script calls into one list of touches, each with at most one press and one
 * lift per frame. Both sources build an Event in bottom-left pixels and pass it to Apply, which
 * changes `touches_` or parks the event in `deferred_`. BeginFrame ages the list and feeds the
 * parked events back through Apply, so it has to run before the frame's new events.
 * `beganThisFrame_` matches `touches_` index for index, and GuiPointers reads the two together.
 */
#include "platform/input/touch_input.h"

#include <SDL.h>

#include <algorithm>

namespace mj {

void TouchInput::HandleSdlEvent(const SDL_Event& event, int windowW, int windowH, int drawableW,
                                int drawableH) {
    // Window coordinates to drawable pixels, then y from the bottom. The flip
    // is H - y (not H - 1 - y) so that the GUI's flip back is exact.
    float sx = windowW > 0 ? static_cast<float>(drawableW) / windowW : 1.0f;
    float sy = windowH > 0 ? static_cast<float>(drawableH) / windowH : 1.0f;
    // With a 640 x 960 window on a 1280 x 1920 drawable both scales are 2, so a click at (100, 50)
    // becomes (200, 1820).
    auto fromWindow = [&](int x, int y) { return std::make_pair(x * sx, drawableH - y * sy); };
    auto fromNormalized = [&](float x, float y) {
        return std::make_pair(x * drawableW, (1.0f - y) * drawableH);
    };

    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return;
            bool down = event.type == SDL_FINGERDOWN;
            int64_t id = FingerId(f.touchId, f.fingerId, down);
            if (id < 0) return;
            auto pos = fromNormalized(f.x, f.y);
            // The finger gives up its id here, but the ended touch stays in `touches_` until the
            // next BeginFrame, so FingerId cannot give that id to a finger landing later in this
            // frame.
            if (event.type == SDL_FINGERUP) fingers_.erase({f.touchId, f.fingerId});
            Apply({down                         ? Event::Down
                   : event.type == SDL_FINGERUP ? Event::Up
                                                : Event::Move,
                   id, pos});
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (!down && !mouseHeld_) return;
            mouseHeld_ = down;
            Apply({down ? Event::Down : Event::Up, MOUSE_TOUCH_ID, fromWindow(b.x, b.y)});
            return;
        }
        case SDL_MOUSEMOTION: {
            const SDL_MouseMotionEvent& m = event.motion;
            if (m.which == SDL_TOUCH_MOUSEID || !mouseHeld_) return;
            Apply({Event::Move, MOUSE_TOUCH_ID, fromWindow(m.x, m.y)});
            return;
        }
        default:
            return;
    }
}

void TouchInput::BeginFrame() {
    // Walking backwards keeps the indices still to be visited valid after an erase.
    for (size_t i = touches_.size(); i-- > 0;) {
        if (touches_[i].phase == Touch::Ended) {
            touches_.erase(touches_.begin() + i);
            beganThisFrame_.erase(beganThisFrame_.begin() + i);
        }
    }
    for (Touch& t : touches_) t.phase = Touch::Stationary;
    std::fill(beganThisFrame_.begin(), beganThisFrame_.end(), false);
    // The queue must be emptied before the replay, since Apply defers an event whose id is still
    // waiting. From a waiting down, up, down of one id, the first two run now and the last is
    // deferred again.
    std::vector<Event> waiting;
    waiting.swap(deferred_);
    for (const Event& e : waiting) Apply(e);
}

void TouchInput::ScriptDown(int64_t id, float x, float y) {
    Apply({Event::Down, id, std::make_pair(x, y)});
}

void TouchInput::ScriptMove(int64_t id, float x, float y) {
    Apply({Event::Move, id, std::make_pair(x, y)});
}

void TouchInput::ScriptUp(int64_t id) {
    Apply({Event::Up, id, std::nullopt});
}

std::vector<PointerState> TouchInput::GuiPointers(int screenH) const {
    std::vector<PointerState> out;
    out.reserve(touches_.size());
    for (size_t i = 0; i < touches_.size(); ++i) {
        const Touch& t = touches_[i];
        out.push_back({t.id, t.x, screenH - t.y, t.phase != Touch::Ended, beganThisFrame_[i]});
    }
    return out;
}

void TouchInput::Apply(const Event& e) {
    bool waitsAlready = std::any_of(deferred_.begin(), deferred_.end(),
                                    [&](const Event& d) { return d.id == e.id; });
    int i = Find(e.id);
    // Once one event of an id waits, its later ones must queue behind it, or a move or up would
    // overtake its own down.
    if (waitsAlready || (e.kind == Event::Down && i >= 0 && touches_[i].phase == Touch::Ended)) {
        deferred_.push_back(e);
        return;
    }
    if (i < 0 || touches_[i].phase == Touch::Ended) {
        if (e.kind != Event::Down) return;  // nothing is down under this id
        touches_.push_back({e.id, e.position->first, e.position->second, Touch::Began});
        beganThisFrame_.push_back(true);
        return;
    }
    Touch& t = touches_[i];
    if (e.position && (t.x != e.position->first || t.y != e.position->second)) {
        t.x = e.position->first;
        t.y = e.position->second;
        // A touch that moves in its first frame stays Began, so readers of the phase still see it
        // start.
        if (t.phase != Touch::Began) t.phase = Touch::Moved;
    }
    if (e.kind == Event::Up) t.phase = Touch::Ended;
}

int TouchInput::Find(int64_t id) const {
    for (size_t i = 0; i < touches_.size(); ++i) {
        if (touches_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

int64_t TouchInput::FingerId(int64_t device, int64_t finger, bool create) {
    auto key = std::make_pair(device, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The smallest id from 1 that no finger and no touch of this frame holds.
    for (int64_t id = 1;; ++id) {
        bool used = Find(id) >= 0 || std::any_of(fingers_.begin(), fingers_.end(),
                                                 [&](auto& f) { return f.second == id; });
        if (!used) return fingers_[key] = id;
    }
}

}  // namespace mj
