/*
 * Builds a line's quads from its points, using only x and y and working afresh on each call.
 */
#include "engine/effects/LineRenderer.h"

namespace Engine {

std::vector<SpriteQuad> LineRenderer::Geometry() const {
    std::vector<SpriteQuad> out;
    for (size_t i = 0; i + 1 < positions.size(); ++i) {
        const Vec2 a = positions[i].xy(), b = positions[i + 1].xy();
        const float length = Vec2::Distance(a, b);
        if (length <= 0) continue;
        const Vec2 along = (b - a) / length;
        // The segment's direction turned a quarter left, half the width long, so the quad is
        // centred on the line.
        const Vec2 side = Vec2{-along.y, along.x} * (width * 0.5f);
        SpriteQuad q;
        q.picture = picture;
        q.color = color;
        q.order = static_cast<int>(i);
        q.corners = {a - side, b - side, b + side, a + side};
        out.push_back(std::move(q));
    }
    return out;
}

}  // namespace Engine
