/*
 * Looks up an effect template by its enum number and has the shared player start a pooled copy of
 * it. Object effects go on the caller's node; screen effects go on this node, which is first moved
 * to the wanted x or back to the position noted on waking.
 */
#include "game/toolkit/ParticleCall.h"

#include "engine/platform/Random.h"
#include "engine/tween/NodeTweens.h"

using Veko::Effect::ParticleObj;
using Veko::Effect::ParticleSystemCallMaster;

void ParticleCall::OnAwake() {
    starPos = GetNode()->Position();
}

ParticleObj* ParticleCall::CallObjectParicle(Engine::Node* transform) {
    const int pick = Engine::Random::Range(0, 5);
    // A list shorter than the pick gives nullptr and no effect: with three templates set, a pick
    // of 4 plays nothing.
    return CallObjectParicle(static_cast<ParticleObjectName>(pick), transform);
}

ParticleObj* ParticleCall::CallObjectParicle(ParticleObjectName objName, Engine::Node* transform) {
    const auto index = static_cast<size_t>(objName);
    // The cast turns a negative value into a huge one, so this one test covers both ends of the
    // list.
    if (index >= listObjParticle.size()) return nullptr;
    if (transform == nullptr) transform = GetNode();
    return ParticleSystemCallMaster::Instance()->PlayParticle(transform, listObjParticle[index].Get(), false);
}

ParticleObj* ParticleCall::CallNonMovingParticle(ParticleAimNonMoveName _namePar, Engine::Node* parentPos) {
    const auto index = static_cast<size_t>(_namePar);
    if (index >= listScreenStaticParticle.size()) return nullptr;
    Engine::Node* node = GetNode();
    // Two calls in one frame: the later one decides where the node stands.
    if (moveX_.IsActive()) moveX_.Kill();
    if (parentPos != nullptr) {
        moveX_ = Engine::NodeTweens::MoveX(node, parentPos->Position().x, 0, Engine::Space::World);
    } else {
        node->SetPosition(starPos);
    }
    ParticleObj* obj = ParticleSystemCallMaster::Instance()->PlayParticle(
        node, listScreenStaticParticle[index].Get(), false);
    if (obj != nullptr) Engine::Log::Info(obj->GetNode()->name);
    return obj;
}
