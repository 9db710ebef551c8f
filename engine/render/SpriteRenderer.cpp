/*
 * Turns a sprite into a textured quad on its node; the world corners come first because the sprite
 * picks its texture by the size they cover on the target.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Node.h"

namespace Engine {

void SpriteRenderer::WorldCorners(Vec2 (&corners)[4]) const {
    const Vec2 size = sprite ? sprite->PixelSize() / sprite->pixelsPerUnit : Vec2{};
    const Vec2 pivot = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};
    // 200 x 100 pixels at 100 per unit, pivot centred: x -1..1, y -0.5..0.5.
    const float x0 = -pivot.x * size.x, x1 = x0 + size.x, y0 = -pivot.y * size.y, y1 = y0 + size.y;
    const Vec3 local[4] = {{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}};
    for (int i = 0; i < 4; ++i) corners[i] = GetNode()->TransformPoint(local[i]).xy();
}

void SpriteRenderer::Draw(DrawList& list) {
    if (!sprite || !sprite->texture) return;
    Vec2 corners[4];
    WorldCorners(corners);
    const SpriteFrame frame = sprite->At(list.View(), corners);
    UvRect uv = frame.uv;
    if (flipX) std::swap(uv.u0, uv.u1);
    list.AddQuad(frame.texture, corners, color, uv);
}

}  // namespace Engine
