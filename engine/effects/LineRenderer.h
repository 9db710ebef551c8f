// LineRenderer: a polyline with a width and a colour, turned into world-space quads (one per segment;
// neighbouring segments overlap at the joints) for the renderer. Positions are world units.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/effects/SpriteQuad.h"

namespace Engine {

class LineRenderer : public Component {
public:
    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    size_t PositionCount() const { return positions.size(); }
    Vec3 GetPosition(size_t i) const { return positions[i]; }

    // One quad per segment of non-zero length; a segment of zero length is skipped.
    std::vector<SpriteQuad> Geometry() const;

    std::vector<Vec3> positions;
    float width = 0.1f;  // world units
    Color color;
    std::string picture = "Line";
    SortingKey sorting;
};

}  // namespace Engine
