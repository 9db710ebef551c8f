// Rude's bath content: her skeleton in the tub ("RudeTub": the base Rude with shaking her lathered head,
// delighted surprise, blowing, giggling, too hot, too cold, bouncing the ball, and the frilly dance skirt
// as the skin "skirt"), the water under a floating toy ("RudeWater": ripples or a splash), and the legs
// close-up. Positions are canvas units of the 2208x1242 reference screen, origin at the centre.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonData.h"

namespace Engine {
class Node;
}  // namespace Engine

class BellyPharse;
class RudeWaterAnim;

namespace Content {

inline constexpr const char* kRudeBathSkeleton = "RudeTub";
inline constexpr const char* kRudeWaterSkeleton = "RudeWater";
// The poses of "RudeTub" beyond the base ones, each a one-shot or loop of the bath.
inline constexpr const char* kRudeBathPoses[] = {"shake", "woa", "blow", "play", "hot", "cold", "ball"};

std::shared_ptr<Engine::SkeletonData> BuildRudeBath();
std::shared_ptr<Engine::SkeletonData> BuildRudeWater();
// Registers both skeletons.
void RegisterBathRudeAssets();

// Ripples and a splash at `pos` under `parent`, `width` canvas units wide, resting on nothing.
RudeWaterAnim* MakeRudeWater(Engine::Node* parent, const char* name, Engine::Vec2 pos, float width);
// The legs close-up filling the screen (hidden), swallowing touches: her legs in the water, four mud
// patches, three germs, six lather bubbles, the wet layer, the soap and the star burst.
BellyPharse* BuildLegsCloseUp(Engine::Node* parent);

}  // namespace Content
