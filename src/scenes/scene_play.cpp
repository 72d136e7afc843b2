// The play scene: camera rig, field, and the game manager with its scene data.
#include "app/my_camera.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_clip.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh.h"
#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
#include "play/change_color.h"
#include "play/game_manager.h"
#include "play/goal.h"
#include "scenes/asset_loading.h"
#include "scenes/field_clips.h"
#include "scenes/prize_scene.h"
#include "scenes/scene_parts.h"

namespace {

// Each goal's trigger: the basket (3.1 wide, 2.2 deep, its walls from
// y -0.88 to 0.6) and the air above it up to its sign, where a flying letter
// passes. Deeper than the 0.8 units a throw at 40 units/s travels per step.
constexpr glm::vec3 GOAL_TRIGGER_HALF_EXTENTS{1.5f, 1.6f, 1.2f};
constexpr glm::vec3 GOAL_TRIGGER_CENTER{0.0f, 0.6f, 0.0f};

}  // namespace

void RegisterPlayTemplates(mj::Engine& engine) {
    RegisterDisplayTemplate(engine);
    RegisterLetterTemplates(engine);
    RegisterGoalTemplates(engine);
    RegisterCharacterTemplate(engine);
    RegisterPrizeTemplates(engine);
}

void BuildScenePlay(mj::Engine& e) {
    auto& res = e.GetResources();
    auto clip = [&](const char* path) { return LoadSceneAsset<mj::AudioClip>(e, path); };
    auto model = [&](const char* name, const char* path) -> mj::Object& {
        mj::Object& o = e.CreateObject(name);
        o.AddComponent<mj::MeshRenderer>().SetMesh(LoadSceneAsset<mj::Mesh>(e, path));
        return o;
    };

    mj::Object& cameraRoot = e.CreateObject("CameraRoot");
    auto& rig = cameraRoot.AddComponent<mj::Animation>();
    for (auto& c : CameraRootClips()) rig.AddClip(c);
    mj::Object& camera = e.CreateObject("Main Camera");
    camera.tag = "MainCamera";
    camera.GetTransform().SetParent(&cameraRoot, false);
    // Behind the near edge of the field, looking over it towards +z and down.
    camera.GetTransform().localPosition = {0.0f, 9.0f, -12.0f};
    camera.GetTransform().localRotation =
        glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f)) *
        glm::angleAxis(glm::radians(-35.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    auto& cam = camera.AddComponent<mj::Camera>();
    cam.fovYDeg = 55.0f;
    camera.AddComponent<MyCamera>();

    // The ground and the horizon fill most of the screen and stand still
    // while the camera does: the renderer keeps their picture between frames.
    mj::Object& ground = model("Ground", "models/field/ground");
    ground.GetTransform().localPosition = {0.0f, -2.0f, 0.0f};
    ground.Get<mj::MeshRenderer>()->backdrop = true;
    mj::Object& horizon = model("Holizont", "models/field/horizon");
    horizon.GetTransform().localPosition = {0.0f, -2.0f, 0.0f};
    horizon.Get<mj::MeshRenderer>()->backdrop = true;
    horizon.AddComponent<CS_ChangeColor>();

    // The goals stand in an arc beyond the centre; seen from the camera the
    // world's +x is on the left, so kind 0 is on the left.
    struct GoalPlace {
        glm::vec3 position;
        float yawDeg;  // turned to face the centre
    };
    const GoalPlace places[] = {
        {{4.3f, 0.0f, 5.6f}, 30.0f}, {{0.0f, 0.0f, 7.6f}, 0.0f}, {{-4.3f, 0.0f, 5.6f}, -30.0f}};
    mj::Object* goals[3];
    for (int k = 0; k < 3; ++k) {
        mj::Object& goal = e.CreateObject("Goal_" + std::to_string(k));
        goal.GetTransform().localPosition = places[k].position;
        goal.GetTransform().localRotation =
            glm::angleAxis(glm::radians(places[k].yawDeg), glm::vec3(0, 1, 0));
        auto& cs = goal.AddComponent<CS_Goal>();
        cs.Pf_goal0 = res.Load<mj::ObjectTemplate>("Pf/Goal/Pf_goal0");
        cs.Pf_goal1 = res.Load<mj::ObjectTemplate>("Pf/Goal/Pf_goal1");
        cs.Pf_goal2 = res.Load<mj::ObjectTemplate>("Pf/Goal/Pf_goal2");
        mj::Object& shadow =
            model(("Goal_" + std::to_string(k) + "_shadow").c_str(), "models/goal/shadow");
        shadow.GetTransform().SetParent(&goal, false);
        shadow.GetTransform().localPosition = {0.0f, -1.95f, 0.0f};
        cs.shadow = &shadow;
        auto& trigger = goal.AddComponent<mj::BoxCollider>();
        trigger.isTrigger = true;
        trigger.halfExtents = GOAL_TRIGGER_HALF_EXTENTS;
        trigger.center = GOAL_TRIGGER_CENTER;
        goals[k] = &goal;
    }

    // The plane the finger's ray meets: letters are carried over it at y 0.
    mj::Object& xz = e.CreateObject("XZLevel");
    xz.AddComponent<mj::PlaneCollider>().raysOnly = true;

    mj::Object& gm = e.CreateObject("gGameManager");
    auto& g = gm.AddComponent<CS_GameManager>();
    g.Pf_Display = res.Load<mj::ObjectTemplate>("Pf/Pf_Display");
    g.Pf_Character = res.Load<mj::ObjectTemplate>("Pf/Pf_Character");
    g.XZLevel = &xz;
    g.CameraRoot = &cameraRoot;
    g.Holizont = &horizon;
    g.Goal_0 = goals[0];
    g.Goal_1 = goals[1];
    g.Goal_2 = goals[2];
    BuildFieldProps(e, g);
    BuildPrizeStand(e);
    g.SE_countdown_0 = clip("snd/SE/SE_countdown_0");
    g.SE_countdown_1 = clip("snd/SE/SE_countdown_1");
    g.SE_die = clip("snd/SE/SE_die");
    g.SE_okay = clip("snd/SE/SE_okay");
    g.Jingle_result = clip("snd/BGM/Jingle_result");
    g.Jingle_up = clip("snd/BGM/Jingle_up");
    g.Jingle_down = clip("snd/BGM/Jingle_down");
}
