// The letter graphics: one template per letter, a solid letter model.
#include "platform/render/mesh.h"
#include "platform/scene/mesh_renderer.h"
#include "scenes/asset_loading.h"
#include "scenes/scene_parts.h"

void RegisterLetterTemplates(mj::Engine& engine) {
    static constexpr const char* LETTERS[] = {"A", "B", "C", "te", "ri", "su"};
    // Each entry names both template and model: "te" gives "Pf/Moji/Pf_Chara_te" with
    // "models/moji/te".
    for (const char* letter : LETTERS) {
        std::string name = std::string("Pf_Chara_") + letter;
        std::string model = std::string("models/moji/") + letter;
        // Captures copies of both strings, since the loop's own are gone when the maker runs; the
        // mesh is looked up only then.
        engine.Templates().Register("Pf/Moji/" + name, [name, model](mj::Engine& e) -> mj::Object& {
            mj::Object& o = e.CreateObject(name);
            o.AddComponent<mj::MeshRenderer>().SetMesh(LoadSceneAsset<mj::Mesh>(e, model));
            return o;
        });
    }
}
