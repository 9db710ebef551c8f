/*
 * Computes a rectangle's size from a sample rectangle and the content's proportions. Resize first
 * reduces the two automatic modes to matching width or height, then derives the other side.
 */
#include "game/framework/KeepRatio.h"

#include "engine/core/Node.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"

namespace Veko::Common {

Engine::RectTransform* KeepRatio::RectTrans() {
    if (!rectTrans) rectTrans = Engine::RectTransform::Of(GetNode());
    return rectTrans.Get();
}

void KeepRatio::Resize() {
    Engine::RectTransform* own = RectTrans();
    Engine::RectTransform* sample = sampleRect.Get();
    if (own == nullptr || sample == nullptr || size.x == 0 || size.y == 0) {
        Engine::Log::Warning(
            Engine::Format("KeepRatio on {0}: needs its own rectangle, a sample rectangle and a "
                           "content size without a zero side",
                           GetNode() ? GetNode()->name : std::string("?")));
        return;
    }
    const Engine::Vec2 s = sample->Size();
    Mode use = mode;
    // Content of 1 by 2 on a 100 by 100 sample: 2 > 1 picks the width, giving 100 by 200, which
    // covers it. FullObject compares 0.5 > 1, picks the height and gives 50 by 100, which fits
    // inside.
    if (mode == Mode::FullSample) use = size.y / size.x > s.y / s.x ? Mode::FullWidth : Mode::FullHeight;
    if (mode == Mode::FullObject) use = size.x / size.y > s.x / s.y ? Mode::FullWidth : Mode::FullHeight;
    own->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (use == Mode::FullWidth) {
        own->SetSizeDelta({s.x, s.x / size.x * size.y});
    } else {
        own->SetSizeDelta({s.y / size.y * size.x, s.y});
    }
}

}  // namespace Veko::Common
