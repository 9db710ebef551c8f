// The scene set-up: registers every scene and stored asset of the game with the world and resources.
#pragma once

#include <string>

namespace Engine {
class World;
}

namespace Content {

// The scene opened at launch.
inline constexpr const char* kFirstScene = "First";

// Registers every scene with `world` and every named asset with the resource registries.
void RegisterAll(Engine::World& world);

}  // namespace Content
