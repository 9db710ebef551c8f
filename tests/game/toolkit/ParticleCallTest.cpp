/*
 * Tests pooled particle effects. A request takes an idle instance of the template or makes a new
 * one, parents it to the target and starts its particles at the end of the frame. Once the
 * particles have died out, the instance is switched off and goes back under the master's node for
 * the next request. ParticleCall sits on top of this and supplies the template and the place. Time
 * moves only through Step, RunFrames and RunFor, so whether a check stands before or after one of
 * them is part of what it proves.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/toolkit/ParticleCall.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Veko::Effect::ParticleObj;
using Veko::Effect::ParticleSystemCallMaster;

class ParticleCallTest : public Testing::TestWorld {
protected:
    // An inactive template: a short burst that dies out within 0.5 s.
    Node* Template(const char* name) {
        Node* t = Node::Create(name);
        auto* ps = t->AddComponent<ParticleSystem>();
        // With no steady rate, the five particles emitted at time 0 are the only ones. They live
        // 0.4 s, so RunFor(1) is long enough for an instance to finish and return.
        ps->def.rateOverTime = 0;
        ps->def.bursts = {{0, 5}};
        ps->def.duration = 0.1f;
        ps->def.startLifetime = 0.4f;
        t->SetActive(false);
        return t;
    }
    ParticleSystemCallMaster* Master() { return ParticleSystemCallMaster::Instance(); }
    // Adds idle and in-use instances over the pools of all templates: reusing an instance leaves
    // the sum unchanged, making one raises it by 1.
    size_t Instances() {
        size_t n = 0;
        for (const auto& h : Master()->parHolders)
            n += h->pool.ListAvailable().size() + h->pool.ListCurrent().size();
        return n;
    }
};

TEST_F(ParticleCallTest, PlayReturnsAPlacedInstanceWhoseParticlesStartAtTheEndOfTheFrame) {
    Node* sample = Template("Sparkle");
    Node* target = Node::Create("Basin");
    target->SetPosition({2, 1, 0});
    ParticleObj* obj = Master()->PlayParticle(target, sample);
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->GetNode()->ActiveSelf());
    EXPECT_EQ(obj->GetNode()->GetParent(), target);
    EXPECT_EQ(obj->GetNode()->Position(), (Vec3{2, 1, 0}));
    // The expected z scale is 0, not 1.
    EXPECT_EQ(obj->GetNode()->LocalScale(), (Vec3{1, 1, 0}));
    EXPECT_TRUE(obj->Able());
    auto* ps = obj->GetComponent<ParticleSystem>();
    EXPECT_FALSE(ps->IsPlaying());
    Step();
    EXPECT_TRUE(ps->IsPlaying());
    // The first step only starts the system; the burst of five is counted after a second one.
    Step();
    EXPECT_EQ(ps->ParticleCount(), 5u);
}

TEST_F(ParticleCallTest, AFinishedInstanceReturnsToItsPoolAndIsReused) {
    Node* sample = Template("Sparkle");
    Node* target = Node::Create("Target");
    ParticleObj* a = Master()->PlayParticle(target, sample);
    ParticleObj* b = Master()->PlayParticle(target, sample);
    EXPECT_NE(a, b);
    EXPECT_EQ(Instances(), 2u);
    RunFor(1);
    EXPECT_FALSE(a->Able());
    EXPECT_FALSE(a->GetNode()->ActiveSelf());
    EXPECT_EQ(a->GetNode()->GetParent(), Master()->GetNode());
    ParticleObj* c = Master()->PlayParticle(target, sample);
    // Both instances are idle by now, and either may be handed out; what matters is that no third
    // one is made.
    EXPECT_TRUE(c == a || c == b);
    EXPECT_EQ(Instances(), 2u);
    EXPECT_EQ(Master()->parHolders.size(), 1u);
}

TEST_F(ParticleCallTest, StopParticleLetsItFinishAndIgnoresAReturnedInstance) {
    Node* sample = Template("Steam");
    // A looping system does not end by itself, so the instance is still in use after a second and
    // only StopParticle can bring it back.
    sample->GetComponent<ParticleSystem>()->def.loop = true;
    ParticleObj* obj = Master()->PlayParticle(Node::Create("T"), sample);
    RunFor(1);
    EXPECT_TRUE(obj->Able());
    Master()->StopParticle(obj);
    RunFor(1);
    EXPECT_FALSE(obj->Able());
    Master()->StopParticle(obj);  // already back in its pool: nothing happens
    EXPECT_FALSE(obj->GetNode()->ActiveSelf());
}

TEST_F(ParticleCallTest, AnInstanceWhoseParentDiesIsSkippedAndNeverHandedOutAgain) {
    Node* sample = Template("Sparkle");
    Node* doomed = Node::Create("Doomed");
    Master()->PlayParticle(doomed, sample);
    Destroy(doomed);  // before the deferred start at the end of the frame
    Step();
    RunFor(1);
    ParticleObj* fresh = Master()->PlayParticle(Node::Create("Alive"), sample);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsDestroyed());
    RunFor(1);
    EXPECT_FALSE(fresh->Able());  // it played and came back
}

TEST_F(ParticleCallTest, AnEffectFollowsTheNodeItWasRequestedAt) {
    Node* sample = Template("Sparkle");
    Node* target = Node::Create("Moving");
    ParticleObj* obj = Master()->PlayParticle(target, sample);
    // Moved after the request with no step in between: the instance follows because it is a child
    // of the target.
    target->SetPosition({5, 0, 0});
    EXPECT_NEAR(obj->GetNode()->Position().x, 5, 1e-5);
}

TEST_F(ParticleCallTest, ScreenEffectsPlayAtTheTargetsXOrBackAtTheStart) {
    Node* callNode = Node::Create("ParticleCall");
    // Placed before the component is added; (0, 3, 0) is the start that calls without a target go
    // back to.
    callNode->SetPosition({0, 3, 0});
    auto* call = callNode->AddComponent<ParticleCall>();
    call->listScreenStaticParticle = {Template("Sao"), Template("Confeti")};
    Node* target = Node::Create("Character");
    target->SetPosition({4, -2, 0});
    ParticleObj* first = call->CallNonMovingParticle(ParticleAimNonMoveName::Sao, target);
    ASSERT_NE(first, nullptr);
    // The zero-length move lands at the tweens' update of this frame, before the burst starts.
    EXPECT_EQ(callNode->Position(), (Vec3{0, 3, 0}));
    Step();
    // Only x comes from the target: 4 from the character, while y stays at the call node's 3
    // instead of becoming -2.
    EXPECT_EQ(callNode->Position(), (Vec3{4, 3, 0}));
    EXPECT_EQ(first->GetNode()->Position(), (Vec3{4, 3, 0}));
    EXPECT_TRUE(first->GetComponent<ParticleSystem>()->IsPlaying());
    ParticleObj* second = call->CallNonMovingParticle(ParticleAimNonMoveName::Sao);
    // Without a target the node is back at once, with no step needed.
    EXPECT_EQ(callNode->Position(), (Vec3{0, 3, 0}));
    EXPECT_EQ(second->GetNode()->Position(), (Vec3{0, 3, 0}));
    EXPECT_EQ(log.Count(LogLevel::Log, "Sao(Clone)"), 2);

    // Both in one frame: the later call wins over the pending move of the earlier one.
    call->CallNonMovingParticle(ParticleAimNonMoveName::Confeti, target);
    // If the earlier call's move were still pending, the next step would carry the node to x = 4.
    call->CallNonMovingParticle(ParticleAimNonMoveName::Confeti);
    Step();
    EXPECT_EQ(callNode->Position(), (Vec3{0, 3, 0}));
}

TEST_F(ParticleCallTest, ObjectEffectsPlayAtTheNodeOrAtTheCallNode) {
    auto* call = Node::Create("ParticleCall")->AddComponent<ParticleCall>();
    for (const char* n : {"Start1", "Start2", "Start3", "Start4", "Start5"})
        call->listObjParticle.push_back(Template(n));
    Node* item = Node::Create("Item");
    // Start3 is the third name, so it must pick index 2 of the list.
    EXPECT_EQ(call->CallObjectParicle(ParticleObjectName::Start3, item)->Sample.Get(),
              call->listObjParticle[2].Get());
    EXPECT_EQ(call->CallObjectParicle()->GetNode()->GetParent(), call->GetNode());
    EXPECT_EQ(call->CallObjectParicle(item)->GetNode()->GetParent(), item);
}

TEST_F(ParticleCallTest, DestroyPoolRemovesOnlyIdleInstances) {
    Node* sample = Template("Sparkle");
    ParticleObj* first = Master()->PlayParticle(Node::Create("A"), sample);
    RunFor(1);  // finished: idle in the pool
    ParticleObj* busy = Master()->PlayParticle(Node::Create("B"), sample);
    ParticleObj* extra = Master()->PlayParticle(Node::Create("C"), sample);
    // The finished instance was reused, so extra is the second one and the pool holds two in all.
    ASSERT_EQ(busy, first);
    RunFor(1);
    ParticleObj* again = Master()->PlayParticle(Node::Create("D"), sample);
    Master()->parHolders[0]->DestroyPool();  // one of the two is idle now, the other plays
    EXPECT_FALSE(again->IsDestroyed());
    EXPECT_EQ(Master()->parHolders[0]->pool.ListAvailable().size(), 0u);
    // Exactly one of the two is destroyed: the idle one. The other is the instance that again
    // points to, still playing.
    EXPECT_TRUE(busy->IsDestroyed() != extra->IsDestroyed());
}

TEST_F(ParticleCallTest, InstancesThatDiedWithTheirParentLeaveThePool) {
    Node* sample = Template("Sparkle");
    for (int i = 0; i < 50; ++i) {
        Node* parent = Node::Create("Visit");
        Master()->PlayParticle(parent, sample);
        // Two frames are enough to start the burst but too few to finish it, so the parent dies
        // while its instance is in use.
        RunFrames(2);
        Destroy(parent);  // in use: the instance dies with it and never comes back
        RunFrames(1);
    }
    Master()->PlayParticle(Node::Create("Alive"), sample);
    // If dead instances stayed listed, the count would grow with the 50 rounds.
    EXPECT_LE(Instances(), 2u);
}
