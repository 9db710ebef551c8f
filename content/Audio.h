// The audio set-up: the sound catalogue, the audio player's template with its mixers and groups, the
// audio settings asset, and the "sounds" demo scene that plays every catalogue entry in turn.
#pragma once

namespace Engine {
class World;
}

namespace Content {

inline constexpr const char* kSoundsScene = "sounds";

// Registers "SoundManager", "Audio player" and "Audio setting" with the resources.
void RegisterAudioAssets();
void RegisterSoundsScene(Engine::World& world);

}  // namespace Content
