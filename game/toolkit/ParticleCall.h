// ParticleCall: the scene singleton through which game code asks for success effects by name, at a node
// (the five object effects) or on the screen-fixed holder (stars, confetti). Playing is handed to the
// persistent ParticleSystemCallMaster; the templates are set in the scene.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/framework/Singleton.h"
#include "game/toolkit/ParticleSystemCallMaster.h"

enum class ParticleObjectName { Start1 = 0, Start2 = 1, Start3 = 2, Start4 = 3, Start5 = 4 };
enum class ParticleAimNonMoveName { Sao = 0, Confeti = 1 };

class ParticleCall : public SingletonFreeAlive<ParticleCall> {
public:
    std::vector<Engine::Ref<Engine::Node>> listObjParticle;           // by ParticleObjectName
    std::vector<Engine::Ref<Engine::Node>> listScreenStaticParticle;  // by ParticleAimNonMoveName
    Engine::Vec3 starPos;                                             // world units

    // One of the five object effects at random, at `transform` (this node when none).
    Veko::Effect::ParticleObj* CallObjectParicle(Engine::Node* transform = nullptr);
    Veko::Effect::ParticleObj* CallObjectParicle(ParticleObjectName objName,
                                                 Engine::Node* transform = nullptr);
    // The screen effect on this node. With `parentPos` the node's world x goes to `parentPos`'s world x
    // by a zero-length tween (at the tweens' next update, before the effect starts at the end of the
    // frame); without it the node goes back to starPos at once. A newer call cancels a pending move.
    Veko::Effect::ParticleObj* CallNonMovingParticle(ParticleAimNonMoveName _namePar,
                                                     Engine::Node* parentPos = nullptr);

protected:
    void OnAwake() override;

private:
    Engine::Tween moveX_;
};
