// TutorialMoveDirection: arms a swipe demonstration from a start point towards one of four direction
// points, or across a pair of them, through the tutorial manager's two-position pointer.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenCore.h"
#include "game/tutorial/TutorialTypes.h"

namespace Veko::Tutorial {

class TutorialMoveDirection : public Engine::Component {
public:
    Engine::Ref<Engine::Node> tutPoint;  // the start of a directional swipe
    Engine::Ref<Engine::Node> upPoint, downPoint, leftPoint, rightpPoint;

    // From tutPoint (its world rotation reset to zero first) to the point of `dir`.
    void StartTut(Veko::Common::Direction dir, Gesture gesture = Gesture::PointAt, bool isRight = true,
                  Engine::LoopType loopType = Engine::LoopType::Restart);
    // From upPoint to downPoint (Vertical) or from leftPoint to rightpPoint (Horizontal).
    void StartTut(Veko::Common::Orientation orientation, Gesture gesture = Gesture::PointAt,
                  bool isRight = true, Engine::LoopType loopType = Engine::LoopType::Yoyo);
};

}  // namespace Veko::Tutorial
