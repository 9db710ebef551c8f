// The bedtime mini-game's scene set-up: its pictures asset, the panel template (the evening bathroom with
// both characters, the grown-up's hand with the towel, the brush and the cup, the mouth close-up; the
// bedroom's node), the characters' bathroom animations, and its play script.
#pragma once

#include "game/autoplay/Player.h"

namespace Engine {
class Node;
}

namespace Content {

inline constexpr const char* kBedtimeKey = "MiniGames/Bedtime";
// "Skeletons/BedtimeTobbin", "Skeletons/BedtimeRude": the characters with their bathroom animations.
inline constexpr const char* kBedtimeSkeletonPrefix = "Skeletons/Bedtime";

// The bathroom animations.
inline constexpr const char* kBedIdle = "bed_idle";
inline constexpr const char* kBedWalk = "bed_walk";
inline constexpr const char* kBedFrown = "bed_frown";
inline constexpr const char* kBedWiped = "bed_wiped";
inline constexpr const char* kBedMouthOpen = "bed_mouth_open";
inline constexpr const char* kBedSmile = "bed_smile";
inline constexpr const char* kBedClean = "bed_clean";
inline constexpr const char* kBedSip = "bed_sip";
inline constexpr const char* kBedGargle = "bed_gargle";

void RegisterBedtimeCharacters();
// The panel template under `holder`; its node.
Engine::Node* BuildBedtimePanel(Engine::Node* holder);
// Registers the asset, the skeletons and the mini-game (template, opener, play script).
void RegisterBedtime();
// Plays the open bedtime visit as a child: each face wiped, the teeth brushed, the cup to the mouth,
// then (until the bedroom plays) the quit button once the bedroom shows.
bool PlayBedtime(Autoplay::Player& p);

}  // namespace Content
