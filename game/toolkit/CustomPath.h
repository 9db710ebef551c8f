// Paths laid out in the scene: CustomPath is a chain of cubic Bezier segments whose points and control
// handles are nodes (each path point child of the path; its child 0 the incoming handle, child 1 the
// outgoing one). DrawPath draws a CustomPath with a line renderer. Positions are world units.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/effects/LineRenderer.h"

namespace Veko::ActionLib {

class CustomPath : public Engine::Component {
public:
    struct PointInPath {
        int pathOrder = 0;  // segment index
        float delta = 0;    // 0..1 within the segment
        PointInPath() = default;
        PointInPath(int order, float d) : pathOrder(order), delta(d) {}
    };

    std::vector<int> divisionSegments;  // per segment, steps used when dividing the path
    std::vector<float> pathLengths;     // per segment, world units
    float totalLength = 0;

    const std::vector<int>& DivisionSegments() const { return divisionSegments; }
    const std::vector<float>& PathLengths() const { return pathLengths; }
    float TotalLength() const { return totalLength; }

    Engine::Node* GetPoint(int order) const;
    // The point at fraction `t` of the total length; the delta is proportional to the segment's length.
    PointInPath GetInforPath(float t) const;
    Engine::Vec3 GetPos(float totalDelta) const;
    Engine::Vec3 GetPos(PointInPath point) const;
    static Engine::Vec3 GetPos(Engine::Node* startPoint, Engine::Node* endPoint, float delta);
    // `numbSegment` points spread evenly by walked length, the first at the start.
    std::vector<PointInPath> DividePath(int numbSegment) const;

    // Fills pathLengths, totalLength and divisionSegments from the laid-out nodes (`steps` per segment).
    void Measure(int steps = 32);
};

class DrawPath : public Engine::Component {
public:
    Engine::Ref<Engine::LineRenderer> line;
    Engine::Ref<CustomPath> path;
    int pointNumb = 10;

    void RendererPath();
};

}  // namespace Veko::ActionLib
