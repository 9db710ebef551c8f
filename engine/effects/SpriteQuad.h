// SpriteQuad: one textured quad in world units, the form in which skeletons, particles and other effects
// hand their geometry to the renderer. Owns nothing; header only.
#pragma once

#include <array>
#include <string>

#include "engine/core/Math.h"

namespace Engine {

struct SpriteQuad {
    std::string picture;  // picture name; the renderer resolves it (a placeholder when absent)
    // World-space corners: bottom-left, bottom-right, top-right, top-left of the picture.
    std::array<Vec2, 4> corners{};
    Color color;
    int order = 0;  // draw order within its owner, back to front
};

// Where an owner draws: its sorting layer, then its order within the layer, like every drawable.
struct SortingKey {
    std::string layer = "Default";
    int order = 0;
};

}  // namespace Engine
