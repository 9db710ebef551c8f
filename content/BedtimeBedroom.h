// The bedtime's bedroom: the room with both beds, the characters and their paths, the wall switch, the
// night overlay and its stars, and the two tidy-up scenes on the rug; the characters' bedroom animations
// and the hands drawn over the teddy; the play of the bedroom by the tutorial hand alone; and the demo
// scene "bedtime-bedroom", the bedroom on its own from choosing the beds to the night.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/autoplay/Player.h"
#include "game/minigames/bedtime/SleepBedroomController.h"

namespace Engine {
class Node;
class World;
}  // namespace Engine
class MainSleepState;

namespace Content {

inline constexpr const char* kBedroomScene = "bedtime-bedroom";
// "Skeletons/BedroomTobbin", "Skeletons/BedroomRude"; the hands "Skeletons/BedroomHandTobbin", ...Rude.
inline constexpr const char* kBedroomSkeletonPrefix = "Bedroom";
inline constexpr const char* kBedroomHandPrefix = "BedroomHand";

// The bedroom animations (walking and standing are the characters' own "walk" and "idle").
inline constexpr const char* kBedHop = "bed_hop";
inline constexpr const char* kBedSleepy = "bed_sleepy";
inline constexpr const char* kBedAsleep = "bed_asleep";
inline constexpr const char* kBedPlay = "bed_play";
inline constexpr const char* kBedYawn = "bed_yawn";
inline constexpr const char* kHandWave = "wave";

void RegisterBedroomCharacters();
// The bedroom under `parent` (a node filling the screen, under a canvas): its phase.
MainSleepState* BuildBedroom(Engine::Node* parent);
void RegisterBedroomScene(Engine::World& world);

// Plays the bedroom from its opening to the night by following the tutorial hand: the beds, every toy
// of each tidy-up scene, the switch. Shots: the hand on a bed, a character on its way, both in bed, each
// tidy-up scene with the basket in, the hand on the switch, the night. True once the night has fallen.
bool PlayBedroom(Autoplay::Player& p);

// The demo scene's stand-in for the bedtime's controller: a blocker, the markers, and the night's end.
class BedroomDemo : public Engine::Component, public SleepBedroomController {
public:
    Engine::Ref<Engine::Node> blockImg;
    Engine::Ref<MainSleepState> bedroom;
    std::string lastStep, progress;
    bool finished = false;

    void CallBlockImg(bool isOpen) override;
    void SetLastStep(const std::string& step) override;
    void SetProgress(const std::string& value) override;
    Engine::Action<> WhileVisiting(Engine::Action<> action) override { return action; }
    void FinishSleep() override;

protected:
    void Start() override;
};

}  // namespace Content
