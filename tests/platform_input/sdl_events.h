/*
 * Builds mouse and finger events for the input tests without a window or a real device.
 */
#pragma once
// SDL events built by hand, as SDL would deliver them, for the input tests.
#include <SDL.h>

namespace mj::test {

inline SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                             Uint32 which = 0) {
    // Fields not set below are zero, so no test depends on leftover memory.
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, whereas mouse positions are
// in window points.
inline SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y,
                        SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace mj::test
