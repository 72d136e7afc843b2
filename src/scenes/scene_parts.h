#pragma once
// Pieces shared by the scene and template builders of this folder.
#include "platform/core/engine.h"

void RegisterAppTemplates(mj::Engine& engine);
void RegisterPlayTemplates(mj::Engine& engine);
// The screens' templates: Pf/Pf_Display and Pf/Pf_menu.
void RegisterDisplayTemplate(mj::Engine& engine);
void RegisterMenuTemplate(mj::Engine& engine);
void RegisterLetterTemplates(mj::Engine& engine);
void RegisterGoalTemplates(mj::Engine& engine);
// Pf/Pf_Character: the body of one letter (rigid body, sphere, CS_Character).
void RegisterCharacterTemplate(mj::Engine& engine);
class CS_GameManager;
// The clock, power gauge, move-timer ring and level-up burst of the field.
void BuildFieldProps(mj::Engine& engine, CS_GameManager& gameManager);
void BuildSceneLoad(mj::Engine& engine);
void BuildScenePlay(mj::Engine& engine);
// The sound machine's components: CS_SoundMachine, the listener, the channel template.
void AddSoundMachineParts(mj::Engine& engine, mj::Object& object);
