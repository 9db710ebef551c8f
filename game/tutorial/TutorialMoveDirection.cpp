/*
 * Turns a direction or an orientation into two world positions and arms the tutorial manager's
 * pointer with them. The positions are read once, at the call, so moving a point afterwards
 * doesn't change the armed swipe.
 */
#include "game/tutorial/TutorialMoveDirection.h"

#include "engine/core/Node.h"
#include "game/tutorial/TutorialManager.h"

namespace Veko::Tutorial {

using Veko::Common::Direction;
using Veko::Common::Orientation;

void TutorialMoveDirection::StartTut(Direction dir, Gesture gesture, bool isRight,
                                     Engine::LoopType loopType) {
    Engine::Node* from = tutPoint.Get();
    // Without a start point nothing is armed, and a pointer armed earlier stays in force.
    if (from == nullptr) return;
    from->SetEulerAngles({0, 0, 0});
    Engine::Node* to = nullptr;
    switch (dir) {
        case Direction::Up:
            to = upPoint.Get();
            break;
        case Direction::Down:
            to = downPoint.Get();
            break;
        case Direction::Left:
            to = leftPoint.Get();
            break;
        case Direction::Right:
            to = rightpPoint.Get();
            break;
    }
    // Still null when the chosen point is unset or dir is outside the four values.
    if (to == nullptr) return;
    TutorialManager::Instance()->StartPointer(from->Position(), to->Position(), gesture, isRight, loopType);
}

void TutorialMoveDirection::StartTut(Orientation orientation, Gesture gesture, bool isRight,
                                     Engine::LoopType loopType) {
    const bool vertical = orientation == Orientation::Vertical;
    Engine::Node* from = vertical ? upPoint.Get() : leftPoint.Get();
    Engine::Node* to = vertical ? downPoint.Get() : rightpPoint.Get();
    // Both ends are required; with one missing, the previous pointer is left alone.
    if (from == nullptr || to == nullptr) return;
    TutorialManager::Instance()->StartPointer(from->Position(), to->Position(), gesture, isRight, loopType);
}

}  // namespace Veko::Tutorial
