/*
 * Finds the bedtime's controller above a scene node, giving nullptr for a null node.
 */
#include "game/minigames/bedtime/SleepBedroomController.h"

#include "engine/core/Node.h"

SleepBedroomController* SleepBedroomController::Above(const Engine::Node* node) {
    return node != nullptr ? node->GetComponentInParent<SleepBedroomController>() : nullptr;
}
