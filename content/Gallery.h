// The widget gallery: one screen showing every kind of picture and widget the engine draws, for the
// screenshot test and `rude-tobbin --scene gallery`.
#pragma once

namespace Engine {
class World;
}

namespace Content {

inline constexpr const char* kGalleryScene = "gallery";

// Flat colour patches at fixed places, which the screenshot test reads back (canvas units on the
// 2208 x 1242 gallery canvas, centres).
inline constexpr float kRedPatchX = -900, kRedPatchY = 450;
inline constexpr float kBluePatchX = -700, kBluePatchY = 450;

void RegisterGallery(Engine::World& world);

}  // namespace Content
