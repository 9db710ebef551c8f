// The tutorial pointer's stored pieces: the "Tutorial Canvas" template (the hand skeleton with its
// pointing, pressing and tapping animations, the spin arrow and its clips, the sparkles, the focus
// overlay) and the "Tutorial setting" asset, with the hand's skeleton as "Skeletons/TutorialHand".
#pragma once

#include <memory>

#include "engine/skeleton/SkeletonData.h"

namespace Content {

inline constexpr const char* kTutorialLayer = "Tutorial";

// The hand: canvas units, the tip of the pointing finger at the origin, the hand below and to the right.
std::shared_ptr<Engine::SkeletonData> BuildTutorialHand();

// Registers the template, the settings asset and the hand's skeleton.
void RegisterTutorialAssets();

}  // namespace Content
