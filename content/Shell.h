// The shell's scene set-up: the loading scene (loading bar, curtain themes, the sticker catalogue's
// loader) and the game scene "SampleScene" (intro, menu, album, reward overlay, popup, panel stack and the
// mini-game panel templates), with the data assets they load.
#pragma once

namespace Engine {
class World;
}

namespace Content {

inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kGameScene = "SampleScene";
// Key of the sticker catalogue, and how many stickers it holds.
inline constexpr const char* kCatalogueKey = "InGameData";
inline constexpr int kStickerCount = 12;
// Album slots per page.
inline constexpr int kSlotsPerPage = 8;

void RegisterShell(Engine::World& world);
// The curtain with its four themes, on a new root of the current scene (the loading scene's, or a demo's).
void BuildCurtain();

}  // namespace Content
