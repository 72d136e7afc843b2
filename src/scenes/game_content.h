#pragma once
// Registers the game's two scenes and every object template with the engine.
// Scene data lives in this folder as builder functions, one file per scene
// or template family.
namespace mj {
class Engine;
}

void RegisterGameContent(mj::Engine& engine);

// Name of the first scene.
inline constexpr const char* FIRST_SCENE = "SceneLoad";
