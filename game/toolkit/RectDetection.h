// RectDetection: a target area taken as a snapshot of a user-interface node's rectangle, in world units,
// and the point-in-area test every drop uses. Lower and left edges belong to the area, upper and right
// edges do not. The node's pivot is taken as its centre; its rotation and own scale are ignored.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace Engine {
class Node;
class RectTransform;
}  // namespace Engine

namespace Veko::ActionLib {

class RectDetection {
public:
    Engine::Rect rect;       // world units
    float canvasScaler = 1;  // world units per canvas unit: the x of the canvas root's local scale

    RectDetection() = default;
    RectDetection(const Engine::RectTransform* rectTrans, float canvasScaler);

    // A new snapshot of `rectTrans` (possibly another node) with the stored canvasScaler.
    void ChangeRect(const Engine::RectTransform* rectTrans);
    // Whether the node's world position (its pivot), or a world point, lies in the area; z is ignored.
    bool CheckIn(const Engine::RectTransform* trans) const;
    bool CheckIn(const Engine::Node* trans) const;
    bool CheckIn(Engine::Vec3 pos) const;
    // The point of the area nearest to `pos`; z unchanged.
    Engine::Vec3 NearPos(Engine::Vec3 pos) const;
};

}  // namespace Veko::ActionLib
