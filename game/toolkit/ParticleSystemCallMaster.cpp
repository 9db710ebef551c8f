/*
 * Plays effect templates through pools. PlayParticle finds or makes the holder of a template; the
 * holder takes a copy from its pool, puts it under the wanted parent and starts its particles at
 * the end of the frame. When the particle system reports its stop, OnStop leads to Remove, which
 * switches the copy off and returns it to the pool. The `able` flag marks a copy as in use and
 * keeps it from being returned twice.
 */
#include "game/toolkit/ParticleSystemCallMaster.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/DDOL.h"

namespace Veko::Effect {

using Engine::Node;
using Engine::Ref;

Engine::ParticleSystem* ParticleObj::Par() {
    // The listener is added only by the call that finds the system, so later calls do not make one
    // stop count twice. It reads OnStop when the stop comes, so a callback set afterwards still
    // counts.
    if (!par) {
        par = GetComponent<Engine::ParticleSystem>();
        if (par) {
            par->OnSystemStopped.Add(this, [this] {
                if (OnStop) OnStop();
            });
        }
    }
    return par.Get();
}

ParticleSystemCallMaster::ParticleHolder::ParticleHolder(Ref<Node> sample_, Ref<Node> trans, bool keep)
    : sample(sample_), pool(sample_.Get(), trans.Get()), keepOnLoadScene(keep) {}

ParticleObj* ParticleSystemCallMaster::ParticleHolder::Play(Node* parent) {
    Node* obj = pool.GetObjInPool();
    if (obj == nullptr) return nullptr;
    ParticleObj* parObj = obj->GetComponent<ParticleObj>();
    if (parObj == nullptr) {
        parObj = obj->AddComponent<ParticleObj>();
        // StopParticle has only the instance to go by and finds the holder again through Sample.
        parObj->Sample = sample;
    }
    parObj->able = true;
    obj->SetActive(true);
    obj->SetParent(parent, false);
    obj->SetLocalPosition({0, 0, 0});
    obj->SetLocalScale({1, 1, 0});  // the effects are flat
    Ref<ParticleObj> ref = parObj;
    Ref<ParticleSystemCallMaster> master = ParticleSystemCallMaster::Instance();
    Ref<Node> key = sample;
    CoroutineManager::StartNewDelayEndFrame(Veko::Common::DDOL::Instance(), [ref, master, key] {
        // The instance may have died with its parent before the frame ended: skip it.
        if (!ref || !ref->able) return;
        if (Engine::ParticleSystem* par = ref->Par()) par->Play();
        // The holder is looked up again by template when the stop comes, so a player or holder
        // that is gone by then is skipped.
        ref->OnStop = [ref, master, key] {
            if (!master) return;
            if (ParticleHolder* holder = master->FindHolder(key)) holder->Remove(ref.Get());
        };
    });
    return parObj;
}

void ParticleSystemCallMaster::ParticleHolder::Remove(ParticleObj* parObj) {
    if (parObj == nullptr || parObj->IsDestroyed() || !parObj->able) return;
    parObj->able = false;
    parObj->GetNode()->SetActive(false);
    pool.RemoveObj(parObj->GetNode());
}

void ParticleSystemCallMaster::ParticleHolder::Stop(ParticleObj* parObj) {
    if (parObj == nullptr || parObj->IsDestroyed() || !parObj->able) return;
    // `able` stays set here: the copy goes back to the pool only through OnStop, once the system
    // reports its stop.
    if (Engine::ParticleSystem* par = parObj->Par()) par->Stop();
}

ParticleSystemCallMaster* ParticleSystemCallMaster::Instance() {
    if (!instance) {
        Node* node = Node::Create("Particle trans", Veko::Common::DDOL::Instance()->GetNode());
        instance = node->AddComponent<ParticleSystemCallMaster>();
    }
    return instance.Get();
}

ParticleSystemCallMaster::ParticleHolder* ParticleSystemCallMaster::FindHolder(
    const Ref<Node>& sample) const {
    for (const auto& h : parHolders) {
        if (h->sample.SameTarget(sample)) return h.get();
    }
    return nullptr;
}

ParticleObj* ParticleSystemCallMaster::PlayParticle(Node* parent, Node* sample, bool keepHolderOnLoadScene) {
    if (sample == nullptr) return nullptr;
    ParticleHolder* holder = FindHolder(Ref<Node>(sample));
    if (holder == nullptr) {
        // The holders sit behind pointers, so a growing vector does not move them. The keep flag
        // counts only when the holder is made; later calls for the same template do not change it.
        parHolders.push_back(std::make_unique<ParticleHolder>(sample, GetNode(), keepHolderOnLoadScene));
        holder = parHolders.back().get();
    }
    return holder->Play(parent);
}

void ParticleSystemCallMaster::StopParticle(ParticleObj* parObj) {
    if (parObj == nullptr || parObj->IsDestroyed()) return;
    if (ParticleHolder* holder = FindHolder(parObj->Sample)) holder->Stop(parObj);
}

}  // namespace Veko::Effect
