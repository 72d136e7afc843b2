/*
 * Registers templates ahead of the scenes, because BuildScenePlay loads templates by path.
 */
#include "scenes/game_content.h"

#include "scenes/scene_parts.h"

void RegisterGameContent(mj::Engine& engine) {
    RegisterAppTemplates(engine);
    RegisterPlayTemplates(engine);
    engine.RegisterScene("SceneLoad", BuildSceneLoad);
    engine.RegisterScene("ScenePlay", BuildScenePlay);
}
