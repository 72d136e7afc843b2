// The goal graphics: one basket per kind, with the goals' clips.
#include "platform/anim/animation.h"
#include "platform/render/mesh.h"
#include "platform/scene/mesh_renderer.h"
#include "play/goal.h"
#include "scenes/asset_loading.h"
#include "scenes/field_clips.h"
#include "scenes/scene_parts.h"

void RegisterGoalTemplates(mj::Engine& engine) {
    for (int kind = 0; kind < 3; ++kind) {
        std::string name = "Pf_goal" + std::to_string(kind);
        std::string model = "models/goal/goal" + std::to_string(kind);
        // The strings are captured by value because the maker outlives this pass of the loop.
        // BuildScenePlay loads these paths, such as "Pf/Goal/Pf_goal0", into every goal, so they
        // must match.
        engine.Templates().Register("Pf/Goal/" + name, [name, model](mj::Engine& e) -> mj::Object& {
            mj::Object& o = e.CreateObject(name);
            o.AddComponent<mj::MeshRenderer>().SetMesh(LoadSceneAsset<mj::Mesh>(e, model));
            auto& anim = o.AddComponent<mj::Animation>();
            // GoalClips runs for each object made, so its clips are built anew each time.
            for (auto& clip : GoalClips()) anim.AddClip(clip);
            o.AddComponent<CS_Goal_Graphic>();
            return o;
        });
    }
}
