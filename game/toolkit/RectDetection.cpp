/*
 * Builds a centred world-space rectangle from a node's size and position and answers hit tests and
 * nearest-point queries against it; the area stays where it is when the node moves, until
 * ChangeRect is called again.
 */
#include "game/toolkit/RectDetection.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace Veko::ActionLib {

RectDetection::RectDetection(const Engine::RectTransform* rectTrans, float scaler) : canvasScaler(scaler) {
    ChangeRect(rectTrans);
}

void RectDetection::ChangeRect(const Engine::RectTransform* rectTrans) {
    // Without a node the earlier rectangle stays in force.
    if (rectTrans == nullptr) return;
    const Engine::Vec2 size = rectTrans->SizeDelta() * canvasScaler;
    const Engine::Vec3 at = rectTrans->GetNode()->Position();
    // A 200 by 100 node at (3, 2) with a scaler of 0.01 gives a 2 by 1 area from (2, 1.5) to (4,
    // 2.5).
    rect = {at.x - size.x * 0.5f, at.y - size.y * 0.5f, size.x, size.y};
}

bool RectDetection::CheckIn(const Engine::RectTransform* trans) const {
    return trans != nullptr && CheckIn(trans->GetNode());
}

bool RectDetection::CheckIn(const Engine::Node* trans) const {
    return trans != nullptr && CheckIn(trans->Position());
}

bool RectDetection::CheckIn(Engine::Vec3 pos) const {
    return rect.Contains(pos.xy());
}

// In an area from (2, 1.5) to (4, 2.5), the point (5, 0) becomes (4, 1.5). A result on the upper
// or right edge does not pass CheckIn.
Engine::Vec3 RectDetection::NearPos(Engine::Vec3 pos) const {
    // min of max rather than std::clamp: a rectangle of negative size must not be undefined behaviour.
    return {std::min(std::max(pos.x, rect.x), rect.XMax()), std::min(std::max(pos.y, rect.y), rect.YMax()),
            pos.z};
}

}  // namespace Veko::ActionLib
