#pragma once
// The prizes' part of the play scene: their object templates and the stand
// where the prize manager shows them.
#include "platform/core/engine.h"

// "Pf/<templatePath>" for every template of the prize table, and
// "Pf/Prize/Hatena", the mystery box: each a root with CS_Prize over one mesh
// object ("mesh_0") with its model and a CS_ChangeTexture.
void RegisterPrizeTemplates(mj::Engine& engine);
// The object "Pf_PrizeManager" with its CS_PrizeManager, its mystery box
// template and an effect of its own, standing at the back of the field's
// centre, between the goals, where the collection camera looks.
void BuildPrizeStand(mj::Engine& engine);
