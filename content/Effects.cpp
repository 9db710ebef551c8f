/*
 * Turns effect names into particle definitions and wraps them as inactive template nodes for the
 * ParticleCall component, which the scenes use to play effects. MakeParticleCall goes through the
 * object and screen name lists, and each name passes through MakeEffectTemplate to EffectDef, the
 * one place where the looks are set. EffectDef can also be called directly for a definition to
 * adjust. The last three functions are separate: they return frame clips and looping keyed
 * animations as plain data.
 */
#include "content/Effects.h"

#include "content/Palette.h"
#include "engine/core/Node.h"
#include "engine/effects/Drawers.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/render/DrawList.h"
#include "game/toolkit/ParticleCall.h"

namespace Content {

using Engine::Burst;
using Engine::Color;
using Engine::EmitShape;
using Engine::ParticleDef;

namespace {

// A quick success burst at an object: shared shape, varied by picture, colours and spread.
ParticleDef SuccessBurst(const std::string& picture, Color a, Color b, int count, float speed) {
    // With no steady rate and one burst at time 0, the whole count appears at once. Speeds spread
    // from half the given value up to it, so Start1's 3 gives 1.5 to 3, which fills the ring
    // instead of leaving a thin circle.
    ParticleDef d;
    d.picture = picture;
    d.duration = 0.6f;
    d.rateOverTime = 0;
    d.bursts = {{0, count}};
    d.startLifetime = {0.5f, 0.9f};
    d.startSpeed = {speed * 0.5f, speed};
    d.startSize = {0.15f, 0.35f};
    d.startRotation = {0, 360};
    d.angularVelocity = {-180, 180};
    d.startColor = {a, b};
    d.shape = EmitShape::Circle;
    d.radius = 0.2f;
    d.gravity = {0, -2};
    d.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    d.sizeOverLifetimeStart = 0.6f;
    d.sizeOverLifetimeEnd = 1.2f;
    d.sorting = {kEffectLayer, 10};
    return d;
}

}  // namespace

// Names are matched exactly, so spellings such as "Confeti" must stay the same here and in the
// lists that use them. The definition is returned by value: a caller may change its copy without
// touching other users of the same name.
ParticleDef EffectDef(const std::string& name) {
    const Palette& p = kPalette;
    if (name == "Start1") return SuccessBurst("Effect/sparkle", p.gold, Color::White(), 18, 3);
    if (name == "Start2") return SuccessBurst("Effect/star", p.gold, p.pink, 12, 3.5f);
    if (name == "Start3") return SuccessBurst("Effect/sparkle", p.water, p.violet, 20, 2.5f);
    if (name == "Start4") return SuccessBurst("Effect/star", p.leaf, p.gold, 14, 4);
    if (name == "Start5") {
        ParticleDef d = SuccessBurst("Effect/heart", p.pink, p.mouth, 10, 2);
        d.gravity = {0, 1};  // hearts float up
        return d;
    }
    ParticleDef d;
    if (name == "Sao") {
        // Stars drifting down across the whole width of the screen.
        d.picture = "Effect/star";
        // One run gives 15 stars at once and 40 a second for 1.5 seconds, 75 in all; the last ones
        // may live until about 4 seconds after the start.
        d.duration = 1.5f;
        d.rateOverTime = 40;
        d.bursts = {{0, 15}};
        d.shape = EmitShape::Box;
        d.boxSize = {16, 0.5f};
        d.direction = -90;
        d.spread = 40;
        d.startLifetime = {1.5f, 2.5f};
        d.startSpeed = {1.5f, 3};
        d.startSize = {0.25f, 0.5f};
        d.startRotation = {0, 360};
        d.angularVelocity = {-90, 90};
        d.startColor = {p.gold, Color::White()};
        d.colorOverLifetimeEnd = Color(1, 1, 1, 0);
        d.sorting = {kEffectLayer, 10};
    } else if (name == "Confeti") {
        d.picture = "Effect/confetti";
        // One run gives 60 pieces at once and 60 a second for 2 seconds, 180 in all. Unlike the
        // stars above, no fade is set here.
        d.duration = 2;
        d.rateOverTime = 60;
        d.bursts = {{0, 60}};
        d.shape = EmitShape::Box;
        d.boxSize = {16, 0.5f};
        d.direction = -90;
        d.spread = 60;
        d.startLifetime = {2, 3.5f};
        d.startSpeed = {1, 3};
        d.startSize = {0.15f, 0.3f};
        d.startRotation = {0, 360};
        d.angularVelocity = {-360, 360};
        d.startColor = {p.pink, p.water};
        d.gravity = {0, -1.5f};
        d.sorting = {kEffectLayer, 10};
    } else if (name == "WaterSpray") {
        d.picture = "Effect/drop";
        // Runs until it is stopped: 80 drops a second living about 0.75 seconds keep some 60 in
        // the air. No sorting is set, so whoever needs the water above a canvas must choose the
        // layer on their copy.
        d.loop = true;
        d.rateOverTime = 80;
        d.shape = EmitShape::Cone;
        d.coneAngle = 12;
        d.radius = 0.15f;
        d.startLifetime = {0.6f, 0.9f};
        d.startSpeed = {4, 5.5f};
        d.startSize = {0.08f, 0.16f};
        d.startColor = {p.water, p.foam};
        d.gravity = {0, -9};
    } else if (name == "Splash") {
        d.picture = "Effect/drop";
        // A single throw of 24 drops in a much wider cone than the spray's; the longest-lived is
        // gone 0.7 seconds after the burst.
        d.duration = 0.4f;
        d.rateOverTime = 0;
        d.bursts = {{0, 24}};
        d.shape = EmitShape::Cone;
        d.coneAngle = 60;
        d.radius = 0.3f;
        d.startLifetime = {0.4f, 0.7f};
        d.startSpeed = {2, 4};
        d.startSize = {0.08f, 0.2f};
        d.startColor = {p.water, p.foam};
        d.gravity = {0, -10};
    } else if (name == "Bubbles") {
        d.picture = "Effect/bubble";
        d.loop = true;
        // At 6 a second and about 2 seconds of life, roughly 12 bubbles show at a time. They rise
        // by their start speed alone, as no gravity is set.
        d.rateOverTime = 6;
        d.shape = EmitShape::Box;
        d.boxSize = {2, 0.3f};
        d.direction = 90;
        d.spread = 30;
        d.startLifetime = {1.5f, 2.5f};
        d.startSpeed = {0.4f, 0.9f};
        d.startSize = {0.15f, 0.45f};
        d.startColor = p.foam;
        d.sizeOverLifetimeStart = 0.5f;
        d.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    } else if (name == "Steam") {
        d.picture = "Effect/puff";
        d.loop = true;
        d.rateOverTime = 10;
        d.shape = EmitShape::Box;
        d.boxSize = {1.5f, 0.2f};
        d.direction = 90;
        d.spread = 20;
        d.startLifetime = {1.5f, 2.2f};
        d.startSpeed = {0.3f, 0.6f};
        d.startSize = {0.5f, 0.9f};
        d.startColor = p.steam;
        d.sizeOverLifetimeEnd = 2;
        d.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    } else if (name == "Smoke") {
        d.picture = "Effect/puff";
        d.loop = true;
        d.rateOverTime = 8;
        d.shape = EmitShape::Point;
        d.direction = 90;
        d.spread = 25;
        d.startLifetime = {1.2f, 2};
        d.startSpeed = {0.5f, 0.9f};
        d.startSize = {0.3f, 0.5f};
        d.startRotation = {0, 360};
        d.startColor = p.smoke;
        d.sizeOverLifetimeEnd = 2.5f;
        d.colorOverLifetimeEnd = Color(1, 1, 1, 0);
        // Puffs already released stay where they are in the world when the emitter moves, so a
        // moving source leaves a trail.
        d.space = Engine::SimulationSpace::World;
    } else if (name == "NightStars") {
        // Small gold stars that twinkle where they are, all over the top half of the screen.
        d.picture = "Effect/star";
        d.loop = true;
        d.rateOverTime = 14;
        // Twelve stars at once, so the sky isn't empty while the steady rate builds up to about 24
        // alive.
        d.bursts = {{0, 12}};
        d.shape = EmitShape::Box;
        d.boxSize = {17, 4.5f};
        // With no speed and no gravity set, the twinkle comes only from each star growing
        // fourfold, turning slowly and fading out.
        d.startSpeed = 0;
        d.startLifetime = {1.2f, 2.2f};
        d.startSize = {0.18f, 0.36f};
        d.startRotation = {0, 360};
        d.angularVelocity = {-30, 30};
        d.startColor = {p.gold, Color::White()};
        d.sizeOverLifetimeStart = 0.3f;
        d.sizeOverLifetimeEnd = 1.2f;
        d.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    } else {
        // An unknown name is logged but doesn't stop the caller, who gets a definition with
        // nothing set beyond its defaults.
        Engine::Log::Error(Engine::Format("[Effects] no effect named {0}", name));
    }
    return d;
}

Engine::Node* MakeEffectTemplate(const std::string& name, Engine::Node* parent) {
    // The layer is defined before the definition that sorts by its name is put to use; repeating
    // this for each template gives the same value again.
    Engine::SortingLayers::Define(kEffectLayer, kEffectLayerValue);
    Engine::Node* node = Engine::Node::Create(name, parent);
    node->AddComponent<Engine::ParticleSystem>()->def = EffectDef(name);
    node->AddComponent<Engine::ParticleDrawer>();
    // Left inactive because the node is a pattern for ParticleCall, not an effect to be seen
    // itself.
    node->SetActive(false);
    return node;
}

Engine::Node* MakeParticleCall(Engine::Vec3 at) {
    Engine::Node* effects = Engine::Node::Create("ParticleCall");
    effects->SetPosition(at);
    auto* call = effects->AddComponent<ParticleCall>();
    // The templates hang under the ParticleCall node and so share its lifetime. Both lists keep
    // the order of the name arrays, so reordering those changes the index of each effect.
    Engine::Node* templates = Engine::Node::Create("Templates", effects);
    for (const auto& n : kObjectEffects) call->listObjParticle.push_back(MakeEffectTemplate(n, templates));
    for (const auto& n : kScreenEffects)
        call->listScreenStaticParticle.push_back(MakeEffectTemplate(n, templates));
    return effects;
}

std::vector<Engine::FrameClip> SpinArrowClips() {
    // Both clips hold frames 0 to 7 under matching numbers and share their other settings, so the
    // upright and flat arrows stay alike; sixteen pictures are needed.
    Engine::FrameClip spin{"SpinArrow", {}, 12, true};
    Engine::FrameClip flat{"SpinArrowFlat", {}, 12, true};
    for (int i = 0; i < 8; ++i) {
        spin.frames.push_back(Engine::Format("Tutorial/spin_arrow_{0}", i));
        flat.frames.push_back(Engine::Format("Tutorial/spin_arrow_flat_{0}", i));
    }
    return {spin, flat};
}

Engine::AnimatorState SoapBubble2State() {
    // A soft wobble: the bubble breathes wider and taller in turn.
    Engine::AnimatorState s;
    s.name = "SoapBubble2";
    s.loop = true;
    // The last key equals the first, so the 1.2 second loop has no jump. Width and height change
    // in opposite directions, 1.08 by 0.94, which keeps the bubble's area nearly the same.
    s.keys = {{0, {0, 0}, {1, 1}, 0, 1},
              {0.4f, {0, 0.03f}, {1.08f, 0.94f}, 0, 1},
              {0.8f, {0, 0}, {0.94f, 1.08f}, 0, 1},
              {1.2f, {0, 0}, {1, 1}, 0, 1}};
    return s;
}

Engine::AnimatorState SteamMoveState() {
    // The wiping hand sweeps left and right across the mirror, dropping a little each pass.
    Engine::AnimatorState s;
    s.name = "SteamMove";
    s.loop = true;
    // Each 0.8 second pass crosses from one side to the other and drops 0.4, going from 0.8 to
    // -0.8 in four passes, with the tilt changing sign at each end. The fifth stretch only climbs
    // the left side back to the first key, so the loop closes smoothly.
    s.keys = {{0, {-2, 0.8f}, {1, 1}, 10, 1},     {0.8f, {2, 0.4f}, {1, 1}, -10, 1},
              {1.6f, {-2, 0}, {1, 1}, 10, 1},     {2.4f, {2, -0.4f}, {1, 1}, -10, 1},
              {3.2f, {-2, -0.8f}, {1, 1}, 10, 1}, {4, {-2, 0.8f}, {1, 1}, 10, 1}};
    return s;
}

}  // namespace Content
