// SafeArea: fits a user-interface rectangle's anchors to the device's safe area (in pixels), edge by
// edge. SDL 2 reports no safe area, so on every platform we build for it is the whole screen; the
// rectangle's anchors then span the screen. Applied once, when the component is created.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Veko::Common {

class SafeArea : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> Panel;
    Engine::Rect LastSafeArea{0, 0, 0, 0};
    bool applyTop = true;
    bool applyBot = true;
    bool applyRight = true;
    bool applyLeft = true;

    // The device's safe area in pixels (origin bottom-left).
    static Engine::Rect DeviceSafeArea();

protected:
    void Awake() override;

private:
    void Refresh();
    void Apply(Engine::Rect r);
};

}  // namespace Veko::Common
