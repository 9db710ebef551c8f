// The dining's meal on its own: the demo scene "dining-meal" (the meal from the aprons on, no sink, no
// curtain), and the steps of the meal's part of the play script, which the tests play one by one.
#pragma once

#include "game/autoplay/Player.h"

namespace Engine {
class Node;
class World;
}  // namespace Engine

namespace Content {

inline constexpr const char* kDiningMealScene = "dining-meal";

void RegisterDiningMealScene(Engine::World& world);

// Plays the meal from the first apron to both characters full: each apron dragged onto what appears (its
// owner's outline), each dish onto its tray's preview, then the feeding by the tutorial hand alone. Shots:
// aprons on, trays in, each course, a feed, both full. True once both are full.
bool PlayMeal(Autoplay::Player& p);
// Its three steps: the aprons (true once both are worn), the choosing (once both trays are full), the
// feeding (once both characters are full).
bool PlayAprons(Autoplay::Player& p);
bool PlayChoosing(Autoplay::Player& p);
bool PlayFeeding(Autoplay::Player& p);

}  // namespace Content
