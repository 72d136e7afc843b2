// The field's instruments: the clock, the power gauge, the move-timer ring
// and the level-up burst, placed where the camera sees them.
#include "platform/anim/animation.h"
#include "platform/anim/clip_builder.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/scene/mesh_renderer.h"
#include "play/clock.h"
#include "play/effect.h"
#include "play/flicker.h"
#include "play/game_manager.h"
#include "play/power_gage.h"
#include "scenes/asset_loading.h"
#include "scenes/scene_parts.h"

namespace {

// With a null parent the object stays a root. The position is set after SetParent, so it holds as
// an offset from the parent. If the mesh is missing, LoadSceneAsset logs its path and the object
// is still made.
mj::Object& Model(mj::Engine& e, const std::string& name, const char* path, mj::Object* parent,
                  glm::vec3 localPosition) {
    mj::Object& o = e.CreateObject(name);
    o.AddComponent<mj::MeshRenderer>().SetMesh(LoadSceneAsset<mj::Mesh>(e, path));
    if (parent) o.GetTransform().SetParent(parent, false);
    o.GetTransform().localPosition = localPosition;
    return o;
}

// A positive angle turns +z towards +x.
glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// The parts are children of the clock, so their offsets add to its place: a digit at y -0.25 ends
// up at 2.35. The z of -0.16 brings digits and labels nearer the camera, which looks towards +z.
void BuildClock(mj::Engine& e, CS_GameManager& gm) {
    mj::Object& clock = e.CreateObject("Clock");
    clock.GetTransform().localPosition = {0.0f, 2.6f, 11.5f};
    auto& cs = clock.AddComponent<CS_Clock>();
    // The body is a child, so putting the clock away leaves its object active.
    Model(e, "Clock_body", "models/clock/body", &clock, {0.0f, 0.0f, 0.0f});
    // Cells read hundreds, tens, units, point, tenths from the screen's left.
    const float cellX[] = {-1.43f, -0.23f, 0.60f, 1.43f};  // Num_0 (tenths) .. Num_3 (hundreds)
    // Pointers to the component's own references, in the same order as cellX, so the loop can fill
    // Num_0 to Num_3. Tenths and units are 1.2 apart, the other neighbours 0.83, which leaves room
    // for the point.
    mj::Ref<mj::Object>* cells[] = {&cs.Num_0, &cs.Num_1, &cs.Num_2, &cs.Num_3};
    for (int i = 0; i < 4; ++i)
        *cells[i] = &Model(e, "Num_" + std::to_string(i), "models/clock/digit", &clock,
                           {cellX[i], -0.25f, -0.16f});
    // Both labels take the same spot and would overlap if shown together, so each hangs under an
    // object of its own that CS_Clock can reach.
    mj::Object& text0 = e.CreateObject("Text_0");
    mj::Object& text1 = e.CreateObject("Text_1");
    text0.GetTransform().SetParent(&clock, false);
    text1.GetTransform().SetParent(&clock, false);
    Model(e, "Label_endless", "models/clock/label", &text0, {0.0f, 0.62f, -0.16f});
    mj::Object& timed =
        Model(e, "Label_timed", "models/clock/label", &text1, {0.0f, 0.62f, -0.16f});
    // Both labels use one model and differ only by this texture. If it fails to load, the timed
    // label keeps the materials it got from SetMesh.
    if (auto tex = LoadSceneAsset<mj::Texture>(e, "Texture/clock_label_1"))
        for (auto& m : timed.Get<mj::MeshRenderer>()->Materials()) m.mainTexture = tex;
    cs.Text_0 = &text0;
    cs.Text_1 = &text1;
    gm.Clock = &clock;
}

void BuildGauge(mj::Engine& e, CS_GameManager& gm) {
    mj::Object& gauge = e.CreateObject("PowerGage");
    // On the screen's left (the world's +x), beside the first goal.
    gauge.GetTransform().localPosition = {6.6f, -2.0f, 8.0f};
    gauge.GetTransform().localRotation = Yaw(25.0f);
    // The scale also shrinks the children's offsets: the top piece at 6.0 stands 4.2 above the
    // gauge's origin, at world y 2.2.
    gauge.GetTransform().localScale = glm::vec3(0.7f);
    Model(e, "Column", "models/gauge/column", &gauge, {0.0f, 0.0f, 0.0f});
    mj::Object& bit = Model(e, "Bit", "models/gauge/bit", &gauge, {0.0f, -0.75f, 0.0f});
    mj::Object& top = Model(e, "Top", "models/gauge/top", &gauge, {0.0f, 6.0f, 0.0f});
    // The level clips swell or shrink the top piece and swap its picture halfway.
    auto& anim = top.AddComponent<mj::Animation>();
    const glm::vec3 one(1.0f);
    // The event shares its time with the middle scale key, so the picture changes at the extreme
    // of the swell; move both together.
    anim.AddClip(mj::ClipBuilder("Ac_pgage_increase", 0.5)
                     .Scale("", {{0, one}, {0.25, glm::vec3(1.35f)}, {0.5, one}})
                     .Event(0.25, "SetTopTexture")
                     .Build());
    anim.AddClip(mj::ClipBuilder("Ac_pgage_decrease", 0.5)
                     .Scale("", {{0, one}, {0.25, glm::vec3(0.7f)}, {0.5, one}})
                     .Event(0.25, "SetTopTexture")
                     .Build());
    // Sits on the object that plays the clips, with pParent as its way back to the gauge.
    top.AddComponent<CS_PowerGage_top>().pParent = &gauge;
    auto& cs = gauge.AddComponent<CS_PowerGage>();
    cs.bit = &bit;
    cs.top = &top;
    gm.PowerGage = &gauge;
}

void BuildRingAndBurst(mj::Engine& e, CS_GameManager& gm) {
    mj::Object& flicker = e.CreateObject("Flicker");
    // At y -1.9 the ring lies 0.1 above the ground's -2, so the two do not share a plane.
    mj::Object& ring = Model(e, "Ring", "models/effect/ring", &flicker, {0.0f, -1.9f, 0.0f});
    // Starts almost closed in x and z; a scale above zero keeps the transform invertible.
    ring.GetTransform().localScale = {0.01f, 1.0f, 0.01f};
    auto& f = flicker.AddComponent<CS_Flicker>();
    f.pFlicker = &ring;
    gm.Flicker = &flicker;

    mj::Object& effect = e.CreateObject("Effect_0");
    // Same x and z as the gauge, 0.3 above its top piece.
    effect.GetTransform().localPosition = {6.6f, 2.5f, 8.0f};
    Model(e, "Burst", "models/effect/levelup", &effect, {0.0f, 0.0f, 0.0f});
    auto& anim = effect.AddComponent<mj::Animation>();
    // The tracks find the child by the name "Burst", so the two must match. It swells to 1.3 in
    // 0.3 s, then shrinks to nothing by 0.8 s.
    anim.AddClip(
        mj::ClipBuilder("Ac_effect_0", 0.8)
            .Scale("Burst", {{0, glm::vec3(0.2f)}, {0.3, glm::vec3(1.3f)}, {0.8, glm::vec3(0.0f)}})
            .Rotation("Burst", {{0, glm::quat(1, 0, 0, 0)},
                                {0.8, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))}})
            .Build());
    effect.AddComponent<CS_Effect>();
    gm.Effect_0 = &effect;
}

}  // namespace

// Each builder sets its own members of gm and reads none set by another.
void BuildFieldProps(mj::Engine& e, CS_GameManager& gm) {
    BuildClock(e, gm);
    BuildGauge(e, gm);
    BuildRingAndBurst(e, gm);
}
