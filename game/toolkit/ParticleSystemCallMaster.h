// The persistent particle player: one pool of reusable instances per effect template, each instance
// carrying a ParticleObj that reports when its particles have died out so it can go back to its pool.
// An effect template is an inactive node holding an Engine::ParticleSystem; instances are copies of it.
// A deferred start whose instance died with its parent before the frame ended is skipped.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "game/framework/ObjectPool.h"

namespace Veko::Effect {

class ParticleObj : public Engine::Component {
public:
    Engine::Action<> OnStop;
    Engine::Ref<Engine::Node> Sample;
    bool able = false;

    bool Able() const { return able; }
    void SetAble(bool value) { able = value; }
    // The instance's particle system, found on first use; its stop is then reported to OnStop.
    Engine::ParticleSystem* Par();

private:
    Engine::Ref<Engine::ParticleSystem> par;
};

class ParticleSystemCallMaster : public Engine::Component {
public:
    class ParticleHolder {
    public:
        ParticleHolder(Engine::Ref<Engine::Node> sample, Engine::Ref<Engine::Node> trans,
                       bool keepOnLoadScene);
        const Engine::Ref<Engine::Node>& Prefab() const { return sample; }
        bool KeepOnLoadScene() const { return keepOnLoadScene; }
        ParticleObj* Play(Engine::Node* parent);
        void Stop(ParticleObj* parObj);
        void Remove(ParticleObj* parObj);
        void DestroyPool() { pool.DestroyListAvailable(); }

        Engine::Ref<Engine::Node> sample;
        // Idle copies are handed out before new ones are made; one that died, idle or in use (with its
        // parent), drops out at the next hand-out.
        Veko::Common::ObjectPool pool;
        bool keepOnLoadScene = false;
    };

    ParticleSystemCallMaster() = default;
    ParticleSystemCallMaster(const ParticleSystemCallMaster&) = delete;  // one per run, never copied

    static ParticleSystemCallMaster* Instance();
    static void SetInstance(ParticleSystemCallMaster* master) { instance = master; }

    ParticleObj* PlayParticle(Engine::Node* parent, Engine::Node* sample, bool keepHolderOnLoadScene = false);
    void StopParticle(ParticleObj* parObj);

    std::vector<std::unique_ptr<ParticleHolder>> parHolders;

private:
    ParticleHolder* FindHolder(const Engine::Ref<Engine::Node>& sample) const;
    static inline Engine::Ref<ParticleSystemCallMaster> instance;
};

}  // namespace Veko::Effect
