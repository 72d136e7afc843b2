#pragma once
// CS_Menu: the app-wide menu overlay (tag "Menu"). It lives for the whole run;
// its panels are drawn in its GUI pass.
#include "platform/core/engine.h"

class CS_Menu : public mj::Component {
public:
    void OnCreate() override { GetObject().SetSurvivesSceneLoad(); }
};
