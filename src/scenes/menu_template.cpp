// The menu overlay's template: the app-wide object tagged "Menu".
#include "scenes/scene_parts.h"
#include "screens/menu.h"

void RegisterMenuTemplate(mj::Engine& engine) {
    engine.Templates().Register("Pf/Pf_menu", [](mj::Engine& e) -> mj::Object& {
        mj::Object& o = e.CreateObject("Pf_menu");
        o.tag = "Menu";
        o.AddComponent<CS_Menu>();
        return o;
    });
}
