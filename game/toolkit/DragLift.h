// DragLift: how a held item looks. While the finger holds it the item grows a little and a soft shadow
// lies under it (for items on a canvas); on release it settles back to its size with a small bounce and
// the shadow goes. DragObject adds one to every item and lifts and settles it on press and release.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class DragLift : public Engine::Component {
public:
    static constexpr float LiftSeconds = 0.12f;    // scaled
    static constexpr float SettleSeconds = 0.25f;  // scaled

    float liftScale = 1.1f;  // of the resting scale, while held

    void Lift();
    void Settle();
    bool Lifted() const { return lifted_; }
    Engine::Node* Shadow() const { return shadow_.Get(); }

protected:
    // The shadow follows the item and stays just beneath it in the drawing order.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void PlaceShadow();
    bool lifted_ = false;
    Engine::Vec3 rest_{1, 1, 1};
    Engine::Ref<Engine::Node> shadow_;
};
