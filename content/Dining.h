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

namespace Content {

inline constexpr const char* kDiningKey = "MiniGames/Food";

// The panel template under `holder`; its node.
Engine::Node* BuildDiningPanel(Engine::Node* holder);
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
