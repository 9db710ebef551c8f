// The laundry's scene set-up: its data asset ("MiniGames/Laundry", three garment kinds), the garment and
// sun skeletons, the garment templates, and the panel template with its washing screen, rubbing close-up
// and drying screen. Canvas units of the 2208x1242 reference screen.
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace Engine {
class Node;
}
namespace Autoplay {
class Player;
}
class ClothesWash;

namespace Content {

inline constexpr const char* kLaundryKey = "MiniGames/Laundry";
inline constexpr int kLaundryKinds = 3;
// The starting dirt of each kind's close-up picture.
inline constexpr float kLaundryDirt[kLaundryKinds] = {1.0f, 0.9f, 0.6f};
inline constexpr int kLaundryBubbles = 42;

// "TShirt", "Dress", "Shorts" by garment ID.
const char* LaundryKindName(int id);
// The garment skeleton of a kind (seven animations: dry, wet, wetToDry, wring, wrung, crumpled, folded),
// and the sun's ("shine": rays turning; "idle": a slow bob).
std::shared_ptr<Engine::SkeletonData> BuildGarmentSkeleton(int id);
std::shared_ptr<Engine::SkeletonData> BuildSunSkeleton();

// A garment holder under `parent`: its touch area on the pivot, its trigger, its seven animation names.
// Built inside a build, so the garment wakes with its trigger set.
ClothesWash* BuildGarmentHolder(Engine::Node* parent, const std::string& name);
// The data asset, the skeletons and the garment templates.
void RegisterLaundryAssets();
// The panel template under `holder`, inactive.
Engine::Node* BuildLaundryPanel(Engine::Node* holder);
// The play script: the open laundry played like a child to the menu, with its shots.
bool PlayLaundry(Autoplay::Player& p);

}  // namespace Content
