// The display's template: the object tagged "Display" that draws the screens.
#include "scenes/scene_parts.h"

void RegisterDisplayTemplate(mj::Engine& engine) {
    engine.Templates().Register("Pf/Pf_Display", [](mj::Engine& e) -> mj::Object& {
        mj::Object& o = e.CreateObject("Pf_Display");
        o.tag = "Display";
        return o;
    });
}
