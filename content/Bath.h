// The bath's scene set-up: the bath panel (character choice, blocker, quit), its data asset, the two
// characters' bath phases, the dance node and the dressing phase they share, and the dressing skeletons
// with the garments as skins. RegisterBath installs the bath as the menu's bath.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/shell/GameTypes.h"
#include "game/shell/IntroMenu.h"

namespace Engine {
class Node;
class World;
class SkeletonData;
}  // namespace Engine

class BathDisco;

namespace Content {

inline constexpr const char* kBathItemsKey = "MiniGames/BathItems";
inline constexpr const char* kTobbinBathTemplate = "Bath/TobbinPharse";
inline constexpr const char* kRudeBathTemplate = "Bath/RudePharse";

// The bath panel's template under `holder` (inactive), for the panel stack to copy.
Engine::Node* BuildBathPanel(Engine::Node* holder);
// The backdrop the choice screen and the bath phases stand in: pale blue tiles, white floor, bath mat.
Engine::Node* BuildBathBackdrop(Engine::Node* parent);
// The dance node (inactive): dim violet room, the ball on its string, the light spots.
Engine::Node* BuildBathDance(Engine::Node* parent);
// The dance room, the ball and the lights on the inactive node `n`, wired into `dance`.
void FillBathDance(Engine::Node* n, BathDisco* dance);
// The dressing phase (inactive) for `who`.
Engine::Node* BuildBathDressing(Engine::Node* parent, CharacterEnum who);
// The quit button of a bath screen: top left, a round button with an arrow curling left.
QuitBtn* BuildBathQuit(Engine::Node* parent);
// The confirm button (green, white tick) resting swung away at 90 degrees, on a node of its own.
Engine::Node* BuildBathConfirm(Engine::Node* parent, const std::string& name);

// Registers the skeletons the bath adds: the disco ball and the characters as dressed ("BathRude",
// "BathTobbin": the base character with a garment slot whose skins are the garments' names).
void RegisterBathSkeletons();
// Registers "Skeletons/<name>", built by `build` on first use.
void RegisterSkeleton(const std::string& name, std::function<std::shared_ptr<Engine::SkeletonData>()> build);

// Registers the data asset, the phase templates and the dressing skeletons, defines the bath's sorting
// layers and makes the menu's bath open the bath panel.
void RegisterBath();
// The demo scenes that start at a late step: "bath-dance-tobbin", "bath-dressing-tobbin",
// "bath-dressing-rude".
void RegisterBathScenes(Engine::World& world);

}  // namespace Content
