#include "engine/render/SpriteRenderer.h"

#include "engine/core/Node.h"

namespace Engine {

void SpriteRenderer::WorldCorners(Vec2 (&corners)[4]) const {
    const Vec2 half = sprite ? sprite->PixelSize() / (2 * sprite->pixelsPerUnit) : Vec2{};
    const Vec3 local[4] = {
        {-half.x, half.y, 0}, {half.x, half.y, 0}, {half.x, -half.y, 0}, {-half.x, -half.y, 0}};
    for (int i = 0; i < 4; ++i) corners[i] = GetNode()->TransformPoint(local[i]).xy();
}

void SpriteRenderer::Draw(DrawList& list) {
    if (!sprite || !sprite->texture) return;
    Vec2 corners[4];
    WorldCorners(corners);
    UvRect uv = sprite->Uv();
    if (flipX) std::swap(uv.u0, uv.u1);
    list.AddQuad(sprite->texture, corners, color, uv);
}

}  // namespace Engine
