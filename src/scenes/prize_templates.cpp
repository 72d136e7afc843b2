// The prize templates: one per model of the prize table and the mystery box.
// Records that share a model share its template; the prize manager dresses it
// in the record's texture after making it.
#include <set>

#include "data/prize_table.h"
#include "platform/render/mesh.h"
#include "platform/scene/mesh_renderer.h"
#include "play/change_texture.h"
#include "prizes/prize.h"
#include "scenes/asset_loading.h"
#include "scenes/prize_scene.h"

namespace {

void RegisterPrizeTemplate(mj::Engine& engine, const std::string& path, const std::string& model) {
    const std::string name = path.substr(path.rfind('/') + 1);
    engine.Templates().Register(path, [name, model](mj::Engine& e) -> mj::Object& {
        mj::Object& root = e.CreateObject(name);
        auto& prize = root.AddComponent<CS_Prize>();
        mj::Object& mesh = e.CreateObject("mesh_0");
        mesh.GetTransform().SetParent(&root, false);
        mesh.AddComponent<mj::MeshRenderer>().SetMesh(LoadSceneAsset<mj::Mesh>(e, model));
        mesh.AddComponent<CS_ChangeTexture>();
        prize.mesh_0 = &mesh;
        return root;
    });
}

}  // namespace

void RegisterPrizeTemplates(mj::Engine& engine) {
    std::set<std::string> paths;
    for (const PrizeRecord& r : BuildPrizeTable()) paths.insert(r.templatePath);
    // "Prize_zoo/Bear" wears the model "models/prize/Bear".
    for (const std::string& p : paths)
        RegisterPrizeTemplate(engine, "Pf/" + p, "models/prize/" + p.substr(p.rfind('/') + 1));
    RegisterPrizeTemplate(engine, "Pf/Prize/Hatena", "models/prize/mystery_box");
}
