// The "characters" demo scene: Rude and Tobbin side by side cycling their base animations, a success
// burst at whoever is tapped (and, with no touches, every few seconds), and a scratch card being wiped.
#pragma once

namespace Engine {
class World;
}

namespace Content {

inline constexpr const char* kCharactersScene = "characters";

void RegisterCharactersScene(Engine::World& world);

}  // namespace Content
