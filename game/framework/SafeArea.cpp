/*
 * Stretches a rectangle's anchors to the safe area when the component awakes. The area is turned
 * from pixels into fractions of the screen size, and each edge is written only if its apply flag
 * is set. If the node has no rectangle, the whole node is destroyed, not just this component.
 */
#include "game/framework/SafeArea.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"

namespace Veko::Common {

Engine::Rect SafeArea::DeviceSafeArea() {
    return {0, 0, static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())};
}

void SafeArea::Awake() {
    Panel = Engine::RectTransform::Of(GetNode());
    if (!Panel) {
        Engine::Log::Error(Engine::Format(
            "SafeArea: cannot apply the safe area, {0} has no user-interface rectangle", GetNode()->name));
        Engine::Destroy(GetNode());
        return;
    }
    Refresh();
}

void SafeArea::Refresh() {
    const Engine::Rect r = DeviceSafeArea();
    // LastSafeArea starts as all zeros, so the first call applies any area that differs from that.
    if (r.x != LastSafeArea.x || r.y != LastSafeArea.y || r.width != LastSafeArea.width ||
        r.height != LastSafeArea.height) {
        Apply(r);
    }
}

void SafeArea::Apply(Engine::Rect r) {
    LastSafeArea = r;
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());
    if (w <= 0 || h <= 0) return;
    // Starting from the present anchors keeps the edges whose flag is off. For an area 1920 wide
    // at x 0 on a 1920 screen, min.x becomes 0 and max.x becomes 1.
    Engine::Vec2 min = Panel->AnchorMin(), max = Panel->AnchorMax();
    if (applyLeft) min.x = r.x / w;
    if (applyBot) min.y = r.y / h;
    if (applyRight) max.x = (r.x + r.width) / w;
    if (applyTop) max.y = (r.y + r.height) / h;
    Panel->SetAnchors(min, max);
}

}  // namespace Veko::Common
