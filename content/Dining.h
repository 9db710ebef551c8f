// The dining mini-game's scene set-up: its dish catalogue, the panel template (the sink with both
// characters, the hands close-up, the dining room's node), the characters' hand-washing animations, and
// its play script (the sink, then the meal).
#pragma once

#include <memory>

#include "game/autoplay/Player.h"

namespace Engine {
class Node;
}
class FoodDataSO;
class FoodFeedState;
class WashHandState;

namespace Content {

inline constexpr const char* kDiningKey = "MiniGames/Food";
// "Skeletons/DiningTobbin", "Skeletons/DiningRude": the characters with their hand-washing animations.
inline constexpr const char* kDiningSkeletonPrefix = "Dining";
// The hands over the basin.
inline constexpr const char* kTobbinHands = "TobbinHands";
inline constexpr const char* kRudeHands = "RudeHands";

// The characters' animations at the sink (the walk is the shared "walk").
inline constexpr const char* kWashHandDirty = "wash_hand_dirty";
inline constexpr const char* kWashHandDirtyLoop = "wash_hand_dirty_loop";
inline constexpr const char* kWashHandCleanLoop = "wash_hand_clean_loop";
inline constexpr const char* kWashHandClean = "wash_hand_clean";
// The hands' animations.
inline constexpr const char* kHandDirty = "hand_dirty";
inline constexpr const char* kHandDirtyLoop = "hand_dirty_loop";
inline constexpr const char* kHandWash = "hand_wash";

void RegisterDiningCharacters();

// The panel template under `holder`; its node.
Engine::Node* BuildDiningPanel(Engine::Node* holder);
// The sink under the hand-washing phase's node `sink` (a full-panel rectangle); the phase, on `sink`.
WashHandState* BuildDiningSink(Engine::Node* sink);
// The dining room under the meal phase's node `meal` (a full-panel rectangle); the phase, on `meal`.
FoodFeedState* BuildDiningMeal(Engine::Node* meal);
// The dish catalogue the panel loads.
std::shared_ptr<FoodDataSO> MakeFoodData();
// Registers the catalogue, the skeletons and the mini-game (template, opener, play script).
void RegisterDining();

// Plays the open dining visit as a child: both characters' hands washed at the sink, then the meal.
bool PlayDining(Autoplay::Player& p);
// The meal, from the moment its room shows until the visit is left.
bool PlayDiningMeal(Autoplay::Player& p);

}  // namespace Content
