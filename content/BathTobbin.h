// Tobbin's bath content: his skeleton in the tub ("TobbinTub") (the base Tobbin with turning, back, big head,
// hot, freeze, silly and blow), the water running down him, the germ and its template ("Bath/Germ", also used
// by the washing steps of other routines), and builders for the pieces of his bath scene: Tobbin in the tub
// with his head dirt, lather and back pictures; the shower corner and its controls; the steam; the belly
// close-up; the bubble panel. Positions are canvas units of the 2208x1242 reference screen, origin at
// the centre. The demo scene "bath-tobbin-tub" shows them together.
#pragma once

#include <memory>
#include <string>

#include "content/Layout.h"
#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonData.h"

namespace Engine {
class Node;
class World;
}  // namespace Engine

class TobbinBathCharacter;
class ShowerAction;
class SmokeSteam;
class BellyPharse;
class BubbleBlowing;
class TobbinBellyState_ViKhuan;

namespace Content {

inline constexpr const char* kBathTobbinTubScene = "bath-tobbin-tub";
inline constexpr const char* kBathTobbinPosesScene = "bath-tobbin-poses";
inline constexpr const char* kTobbinBathSkeleton = "TobbinTub";
inline constexpr const char* kTobbinWaterSkeleton = "TobbinWater";
inline constexpr const char* kGermSkeleton = "Germ";
inline constexpr const char* kGermTemplate = "Bath/Germ";

// Sorting layers the bath's world renderers (spray, bubbles, stars) draw on, bottom up; the bath panel
// defines them, the demo scenes only when nobody has.
inline constexpr const char* kBathFrontLayer = "BathFront";
inline constexpr const char* kBathTopLayer = "BathTop";

// Canvas units per world unit on the reference screen (the camera shows 10 world units of height).
inline constexpr float kCanvasUnitsPerWorldUnit = Layout::kCanvasPerWorld;

std::shared_ptr<Engine::SkeletonData> BuildTobbinBath();
std::shared_ptr<Engine::SkeletonData> BuildTobbinWater();
std::shared_ptr<Engine::SkeletonData> BuildGerm();

// Registers the three skeletons and the germ template.
void RegisterBathTobbinAssets();

// Tobbin standing in the tub with his feet at `feet`: tub back, his skeleton, the head holder (dirt,
// six lather bubbles), the back pictures, the water on him, the tub front. Under `parent` in that order.
TobbinBathCharacter* BuildTobbinInTub(Engine::Node* parent, Engine::Vec2 feet);
// The shower corner: tiles, the chrome head with its spray over `head`, and the controls (dial, hot,
// cold, water button) round `controls`.
ShowerAction* BuildShower(Engine::Node* parent, Engine::Vec2 head, Engine::Vec2 controls);
// Full-screen steam (hidden), swallowing touches while shown, with the wiping hand.
SmokeSteam* BuildSteam(Engine::Node* parent);
// The belly close-up filling the screen (hidden): five mud patches, four germs, six lather bubbles, the
// wet layer, the soap and the star burst.
BellyPharse* BuildBellyCloseUp(Engine::Node* parent);
// The shelf with the four tools as tappable pictures, in the phase's order (bath puff, back scrubber,
// belly scrubber, bubble wand), each under a slot node that is its place on the shelf.
Engine::Node* BuildToolShelf(Engine::Node* parent, Engine::Vec2 pos);
// The bubble panel, out below the screen: a big ring and bubbles rising.
BubbleBlowing* BuildBubblePanel(Engine::Node* parent);
// One germ at `pos` under `parent` (canvas units), `size` canvas units across, with its smoke puff.
TobbinBellyState_ViKhuan* MakeGerm(Engine::Node* parent, Engine::Vec2 pos, float size = 150);

void RegisterBathTobbinScene(Engine::World& world);

}  // namespace Content
