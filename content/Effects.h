// The game's particle effects and prop animations as data: the five success bursts (Start1..Start5), the
// screen-wide stars (Sao) and confetti (Confeti), water spray, splash, bubbles, steam and smoke; the
// tutorial arrow's clips and the animator states the props play ("SoapBubble2", "SteamMove").
#pragma once

#include <string>
#include <vector>

#include "engine/effects/Animators.h"
#include "engine/effects/ParticleSystem.h"

namespace Engine {
class Node;
}

namespace Content {

// The layer of the success effects (the object bursts, the stars and the confetti): over every screen's
// own layers, a mini-game's close-ups and the shell's album and reward included, under the tutorial's
// hand and the curtain. Defined whenever an effect template is made.
inline constexpr const char* kEffectLayer = "Effect";
inline constexpr int kEffectLayerValue = 50;

inline const std::vector<std::string> kObjectEffects = {"Start1", "Start2", "Start3", "Start4", "Start5"};
inline const std::vector<std::string> kScreenEffects = {"Sao", "Confeti"};
inline const std::vector<std::string> kPropEffects = {"WaterSpray", "Splash", "Bubbles", "Steam", "Smoke"};

// The named effect's settings; an unknown name logs an error and gives a plain default.
Engine::ParticleDef EffectDef(const std::string& name);
// An inactive effect template (a node with its particle system) under `parent`, for the pools to copy.
Engine::Node* MakeEffectTemplate(const std::string& name, Engine::Node* parent);

// The scene's ParticleCall on a new root node at `at`, with every object and screen effect template.
Engine::Node* MakeParticleCall(Engine::Vec3 at);

// The tutorial arrow's flip-books, "SpinArrow" and "SpinArrowFlat".
std::vector<Engine::FrameClip> SpinArrowClips();
// The lather bubble's wobble and the steam-wiping hand's sweep.
Engine::AnimatorState SoapBubble2State();
Engine::AnimatorState SteamMoveState();

}  // namespace Content
