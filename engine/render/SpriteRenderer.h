// SpriteRenderer: a world picture. Draws its sprite centred on the node, sized by the sprite's pixels
// and pixels per unit, turned and scaled with the node, tinted by `color`.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace Engine {

class SpriteRenderer : public Renderer {
public:
    SpritePtr sprite;
    Color color = Color::White();
    bool flipX = false;

    // The picture's four corners in world units (top-left, top-right, bottom-right, bottom-left).
    void WorldCorners(Vec2 (&corners)[4]) const;
    void Draw(DrawList& list) override;
};

}  // namespace Engine
