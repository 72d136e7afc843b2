/*
 * Runs one BackdropCache through a fixed sequence of frames and checks which step Plan picks for
 * each. The keys are variations on one base key, and the table pairs each frame's key with the
 * step wanted. The cache carries state from one frame to the next, so a row's answer depends on
 * the rows before it.
 */
#include "platform/render/backdrop_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render/shapes.h"

namespace mj {
namespace {

// A backdrop is kept once it has stood still for a frame, copied while it
// stays as kept, and drawn as ever whenever anything that makes its
// picture changes; a frame without one lets the kept picture go.
TEST(BackdropCacheTest, KeepsWhatStandsStillAndRedrawsWhatChanges) {
    using Step = BackdropCache::Step;
    // Made once, so copies of the key share this mesh; only `other` swaps in a new one.
    const auto ground = MakePlane(10, 10);
    BackdropCache::Key a;
    a.draws.push_back({ground, glm::mat4(1.0f), {Material{}}, CameraParams{}});
    a.size = {720, 1280};
    a.context = 1;
    // Takes `a` by reference but edits a copy, so `a` must be filled in before the first call.
    auto changed = [&](auto change) {
        BackdropCache::Key k = a;
        change(k);
        return k;
    };
    const BackdropCache::Key tinted = changed([](auto& k) {
        k.draws[0].materials[0].color = {1, 0, 0, 1};
    });
    const BackdropCache::Key moved = changed([](auto& k) {
        // Column 3 of a glm matrix is its translation: the camera goes up one unit.
        k.draws[0].camera.world[3] = {0, 1, 0, 1};
    });
    const BackdropCache::Key placed = changed([](auto& k) { k.draws[0].world[3] = {0, -2, 0, 1}; });
    const BackdropCache::Key lit = changed([](auto& k) { k.light.intensity = 0.5f; });
    const BackdropCache::Key cleared = changed([](auto& k) { k.clear = {0, 0, 1, 1}; });
    const BackdropCache::Key resized = changed([](auto& k) { k.size = {1080, 1920}; });
    const BackdropCache::Key remade = changed([](auto& k) { k.context = 2; });
    const BackdropCache::Key other = changed([](auto& k) { k.draws[0].mesh = MakeDisc(5); });
    const BackdropCache::Key none;

    struct Frame {
        const BackdropCache::Key* key;
        Step want;
        const char* why;
    };
    // Order matters. In frame 4 `tinted` is drawn once without displacing the kept `a`, so frame 5
    // still copies. In frame 7 `moved` is kept in its place, so frame 9 has to draw `a` again.
    const Frame frames[] = {
        {&a, Step::Draw, "first seen"},
        {&a, Step::Keep, "as last frame"},
        {&a, Step::Copy, "kept"},
        {&a, Step::Copy, "still kept"},
        {&tinted, Step::Draw, "a material changed"},
        {&a, Step::Copy, "back to the kept one"},
        {&moved, Step::Draw, "the camera moved"},
        {&moved, Step::Keep, "the camera stopped"},
        {&moved, Step::Copy, "kept where it stopped"},
        {&a, Step::Draw, "the first picture is no longer kept"},
        {&placed, Step::Draw, "the mesh moved"},
        {&lit, Step::Draw, "the light changed"},
        {&cleared, Step::Draw, "the clear colour changed"},
        {&resized, Step::Draw, "the size changed"},
        {&remade, Step::Draw, "another GL context"},
        {&other, Step::Draw, "another mesh"},
        {&other, Step::Keep, "another mesh, still"},
        {&none, Step::Draw, "no backdrop"},
        {&other, Step::Draw, "the kept picture went with the frame that had none"},
    };
    BackdropCache cache;
    int n = 0;
    for (const Frame& f : frames) {
        // Call Plan once per frame: a second call would count as another frame standing still.
        EXPECT_EQ(cache.Plan(*f.key), f.want) << "frame " << n << ": " << f.why;
        ++n;
    }
}

}  // namespace
}  // namespace mj
