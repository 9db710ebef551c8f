// The belly close-up played with a soap: patches fade per touch, germs hop away, lather comes up, and a
// let-go ends the visit only when the work is done; the clean visit's wipe; a visit ends once. Also the
// germ on its own, as the washing steps of other routines use it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Effects.h"
#include "game/minigames/bath/BellyPharse.h"
#include "game/toolkit/ScratchManager.h"
#include "tests/game/minigames/bath/BathTestKit.h"
#include "tests/support/TestWorld.h"

using Engine::Node;
using Engine::Vec3;

namespace {

// The two names have to match the ones Germ() stores in happyAnim and dieAnim, since the tests
// compare them with CurrentAnim(); the numbers are lengths in seconds.
const std::vector<std::pair<std::string, float>> kGermAnims = {{"happy", 1}, {"die", 0.6f}};

// Both callers hold an Engine::BuildScope around this, so the controller, the animation names and
// the smoke are in place before the scope closes. Without `withSmoke` the smoke reference stays
// unset, which is the case the smoky death has to ignore.
TobbinBellyState_ViKhuan* Germ(Node* parent, Vec3 at, bool withSmoke) {
    auto* controller = BathTestKit::Skeletal(parent, "Germ", kGermAnims);
    Node* n = controller->GetNode();
    n->SetPosition(at);
    auto* germ = n->AddComponent<TobbinBellyState_ViKhuan>();
    germ->skeletonController = controller;
    germ->happyAnim = {"happy", {}};
    germ->dieAnim = {"die", {}};
    if (withSmoke) germ->smoke = Node::Create("Smoke", n);
    return germ;
}

// Two patches at (-2, 0) and (2, 0), two germs at (-2, -2) and (2, -2), two lather bubbles at (-2, 2)
// and (2, 2) (set-up scales 1 and 1.5), the soap off to the side, the wet layer over it all.
class BellyPharseTest : public Testing::TestWorld {
protected:
    BellyPharseTest() {
        BathTestKit::UseAudio();
        // A coarse mask is enough here, because the clean-visit test hands the wiped fraction
        // straight to the progress callback and does not scratch the surface. It is set before the
        // belly is built.
        ScratchManager::Instance()->maskResolution = 64;
        // Lives until the constructor returns, so every holder, list entry and reference below is
        // assigned inside one build scope. A reference assigned after it closed could come too
        // late for a component that reads it on waking.
        Engine::BuildScope build;
        Node* ui = BathTestKit::Canvas();
        Node* n = Node::Create("Belly", ui);
        belly = n->AddComponent<BellyPharse>();
        Node* clean = Node::Create("Clean", n);
        belly->cleanHolder = clean;
        Node* dirt = Node::Create("Dirt", clean);
        belly->dirtyHolder = dirt;
        BathTestKit::Box(dirt, "PatchA", {-2, 0, 0}, {100, 100});
        BathTestKit::Box(dirt, "PatchB", {2, 0, 0}, {100, 100});
        Node* germs = Node::Create("Germs", clean);
        belly->viKhuanHolder = germs;
        Germ(germs, {-2, -2, 0}, false);
        Germ(germs, {2, -2, 0}, false);
        belly->viKhuanMoveOut = Node::Create("Away", n);
        // Ten units above the germs' row at y -2, so a germ that was not put back for a second
        // visit shows up clearly in its y position.
        belly->viKhuanMoveOut->SetPosition({0, 8, 0});
        Node* lather = Node::Create("Lather", n);
        belly->soapHolder = lather;
        // Two different scales, so that growing back to the set-up scale can be told from growing
        // to a plain 1.
        const float scales[] = {1, 1.5f};
        for (int i = 0; i < 2; ++i) {
            Node* bubble = BathTestKit::Box(lather, "Bubble", {-2.0f + 4.0f * i, 2, 0}, {100, 100});
            bubble->SetLocalScale({scales[i], scales[i], 1});
            bubble->AddComponent<Engine::StateAnimator>()->defaultState = "SoapBubble2";
            bubble->GetComponent<Engine::StateAnimator>()->states.push_back(Content::SoapBubble2State());
        }
        belly->waterHolder = BathTestKit::Box(n, "Wet", {0, 0, 0}, {745, 620})->GetComponent<Engine::Image>();
        // Four units left of the nearest germ, so the soap touches nothing until a test moves it.
        Node* soapNode = BathTestKit::Box(n, "Soap", {-6, -3, 0}, {100, 100});
        auto* soap = soapNode->AddComponent<TobbinBellyState_Soap>();
        soap->eventTrigger = soapNode->AddComponent<Engine::EventTrigger>();
        belly->soap = soap;
        belly->startPar = Node::Create("Stars", n)->AddComponent<Engine::ParticleSystem>();
        // Each end of a visit adds one entry, so the length of the journal also shows a visit that
        // ended twice.
        belly->OnFinishAction = [this] { journal.push_back("finished"); };
    }
    TobbinBellyState_Soap* Soap() const { return belly->soap.Get(); }
    // One drag event of the soap at `at`.
    void RubAt(Vec3 at) {
        // The soap is placed first because the handlers work from where it is. Both are called by
        // hand with no frame between, so a test makes exactly as many touches as it has calls to
        // RubAt.
        Soap()->GetNode()->SetPosition(at);
        belly->SoapDrag(Soap());
        belly->OnBuubleDrag(Soap());
    }
    // Calls the release handler directly, so it also works in the clean visit, where the soap was
    // not dragged at all.
    void LetGo() { belly->OnDragup(Soap()); }
    // Looks the patch up by child order under the dirt holder, not in _listDirtyImg, so a patch
    // that has already left the list can still be read.
    Engine::Image* Patch(int i) const {
        return belly->dirtyHolder->GetChild(i)->GetComponent<Engine::Image>();
    }
    Node* GermNode(int i) const { return belly->viKhuanHolder->GetChild(i); }
    Node* Bubble(int i) const { return belly->soapHolder->GetChild(i); }
    BellyPharse* belly = nullptr;
};

// A germ takes one touch and a patch three, which is why each patch is repeated three times in the
// rubs below. The third case shows that clean skin does not make up for a germ that is left.
TEST_F(BellyPharseTest, ALetGoEndsADirtyVisitOnlyWithNoGermAndAtMostOnePatchLeft) {
    struct Case {
        const char* name;
        std::vector<Vec3> rubs;
        bool ends;
    };
    const Vec3 germA{-2, -2, 0}, germB{2, -2, 0}, patchA{-2, 0, 0}, patchB{2, 0, 0};
    const Case cases[] = {
        {"germs gone, one patch left", {germA, germB, patchA, patchA, patchA}, true},
        {"germs gone, both patches left", {germA, germB}, false},
        {"one germ left, no patch", {germA, patchA, patchA, patchA, patchB, patchB, patchB}, false},
        {"all gone", {germA, germB, patchA, patchA, patchA, patchB, patchB, patchB}, true},
    };
    for (const Case& c : cases) {
        journal.clear();
        belly->isClean = false;
        // The cases share one belly, so each depends on OnInit bringing back the patches and germs
        // that the case before it removed.
        belly->OnInit();
        Step();
        for (Vec3 at : c.rubs) RubAt(at);
        LetGo();
        EXPECT_EQ(belly->IsClean(), c.ends) << c.name;
        EXPECT_EQ(belly->IsFinishing(), c.ends) << c.name;
        // The end is announced two seconds after the let-go: at 1.9 s the journal must still be
        // empty, and at 2.1 s it holds the entry.
        RunFor(1.9);
        EXPECT_TRUE(journal.empty()) << c.name;
        RunFor(0.2);  // 2 s, then the break's callback on the next frame
        EXPECT_EQ(journal, c.ends ? std::vector<std::string>{"finished"} : std::vector<std::string>{})
            << c.name;
        if (c.ends) {
            EXPECT_FALSE(belly->dirtyHolder->ActiveSelf());
            EXPECT_FALSE(Soap()->EventTrigger()->Enabled());
        }
        belly->OnFinish();
        // A case that ended has hidden the dirt, as checked just above, so it is shown again by
        // hand before the next case starts.
        belly->dirtyHolder->SetActive(true);
    }
}

// Two touches take the alpha from 1 to 0.6 and then to 0.2. The third uses up what is left, and
// the patch leaves the list.
TEST_F(BellyPharseTest, APatchFadesByPointFourPerTouchAndGoesAfterThreeOneAtATime) {
    belly->OnInit();
    Step();
    RubAt({-2, 0, 0});
    RubAt({-2, 0, 0});
    EXPECT_NEAR(Patch(0)->color.a, 0.2f, 1e-5f);
    EXPECT_EQ(Patch(1)->color.a, 1);
    EXPECT_EQ(belly->_listDirtyImg.size(), 2u);
    RubAt({-2, 0, 0});
    EXPECT_EQ(belly->_listDirtyImg.size(), 1u);
    // A soap over both patches touches the first in the list only.
    belly->OnInit();
    // The node's scale multiplies the size set next, so it is fixed at 1 first. The soap then
    // reaches both patches from the midpoint between them.
    Soap()->GetNode()->SetLocalScale({1, 1, 1});
    Engine::RectTransform::Of(Soap()->GetNode())->SetSizeDelta({700, 100});
    RubAt({0, 0, 0});
    EXPECT_NEAR(Patch(0)->color.a, 0.6f, 1e-5f);
    EXPECT_EQ(Patch(1)->color.a, 1);
}

// A touched germ leaves the list at once, while its node stays visible for the hop and is hidden
// within 0.6 s. The hum follows the list, so it stops on the last touch and does not wait for that
// germ to vanish.
TEST_F(BellyPharseTest, ATouchedGermDiesHopsAwayAndHidesAndTheHumStopsWithTheLastOne) {
    belly->OnInit();
    Step();
    EXPECT_TRUE(BathTestKit::Playing("BotrongTolet"));
    auto* germ = GermNode(0)->GetComponent<TobbinBellyState_ViKhuan>();
    EXPECT_EQ(germ->skeletonController->CurrentAnim(), "happy");
    RubAt({-2, -2, 0});
    EXPECT_EQ(germ->skeletonController->CurrentAnim(), "die");
    EXPECT_TRUE(BathTestKit::Playing("Dapbo"));
    EXPECT_TRUE(BathTestKit::Playing("BotrongTolet"));
    RubAt({-2, -2, 0});  // gone from the list: not touched again
    EXPECT_EQ(belly->_listViKhuan.size(), 1u);
    RunFor(0.6);
    EXPECT_FALSE(GermNode(0)->ActiveSelf());
    RubAt({2, -2, 0});
    EXPECT_FALSE(BathTestKit::Playing("BotrongTolet"));  // before any let-go
}

// The start of a visit sets the bubbles to scale 0, so the set-up scale must be remembered from
// before the first one. If it were read again on the second visit, the bubbles would grow to 0.
TEST_F(BellyPharseTest, LatherComesUpToItsSetUpScaleAndDoesSoAgainOnASecondDirtyVisit) {
    for (int visit = 0; visit < 2; ++visit) {
        belly->OnInit();
        Step();
        EXPECT_EQ(Bubble(0)->LocalScale().x, 0);
        EXPECT_EQ(Bubble(1)->LocalScale().x, 0);
        RubAt({2, 2, 0});
        RubAt({2, 2, 0});  // growing: not started again
        EXPECT_TRUE(BathTestKit::Playing("ChaXaPhong"));
        RunFor(0.35);
        EXPECT_NEAR(Bubble(1)->LocalScale().x, 1.5f, 0.1f) << "visit " << visit;
        EXPECT_TRUE(Bubble(1)->GetComponent<Engine::StateAnimator>()->Enabled());
        EXPECT_EQ(Bubble(0)->LocalScale().x, 0) << "only the touched bubble";
        if (visit == 0) {
            // Germs touched on the first visit are back on the second, where they started.
            RubAt({-2, -2, 0});
            // Lets the touched germ finish its hop and hide, so the second visit has to show it
            // again as well as move it back.
            RunFor(0.6);
            belly->OnFinish();
        }
    }
    // The loop leaves the second visit open, so these checks and the last rub belong to it.
    EXPECT_TRUE(GermNode(0)->ActiveSelf());
    EXPECT_NEAR(GermNode(0)->Position().y, -2, 1e-4f);
    EXPECT_EQ(belly->_listViKhuan.size(), 2u);
    RunFor(0.35);
    RubAt({-2, 2, 0});
    RunFor(0.35);
    EXPECT_NEAR(Bubble(0)->LocalScale().x, 1, 0.1f);
}

TEST_F(BellyPharseTest, ACleanVisitEndsOnlyAboveAFifthWiped) {
    struct Case {
        float wiped;
        bool ends;
    };
    for (Case c : {Case{0.2f, false}, Case{0.21f, true}}) {
        journal.clear();
        belly->isClean = true;
        belly->OnInit();
        EXPECT_TRUE(belly->waterHolder->GetNode()->ActiveSelf());
        EXPECT_FALSE(belly->cleanHolder->ActiveSelf());
        EXPECT_FALSE(belly->soapHolder->ActiveSelf());
        RunFor(0.2);  // the surface is set up
        // The callback has to be set before it can be called on the next line, so a missing one
        // stops the test here.
        ASSERT_TRUE(ScratchManager::Instance()->OnProgressTrigger1);
        ScratchManager::Instance()->OnProgressTrigger1(c.wiped);
        LetGo();
        EXPECT_EQ(belly->IsFinishing(), c.ends) << c.wiped;
        EXPECT_EQ(belly->waterHolder->GetNode()->ActiveSelf(), !c.ends);
        RunFor(2.1);
        EXPECT_EQ(journal.size(), c.ends ? 1u : 0u) << c.wiped;
        belly->OnFinish();
    }
}

TEST_F(BellyPharseTest, EndingTheVisitDuringItsFinishDropsTheFinishAndPutsTheSoapBack) {
    // Read before the visit starts, since the rubs below move the soap.
    const Vec3 soapHome = Soap()->GetNode()->Position();
    belly->OnInit();
    Step();
    for (Vec3 at : {Vec3{-2, -2, 0}, Vec3{2, -2, 0}}) RubAt(at);
    for (int i = 0; i < 3; ++i) RubAt({-2, 0, 0});
    LetGo();
    ASSERT_TRUE(belly->IsFinishing());
    // Halfway through the two-second wait, so the finish is still pending when OnFinish is called.
    // The three seconds after that would be ample for it to fire.
    RunFor(1);
    belly->OnFinish();  // the child quits the close-up
    RunFor(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Soap()->GetNode()->Position(), soapHome);
    // A handler left on the soap would go on working for a visit that is over.
    EXPECT_TRUE(Soap()->OnPointerDragAction.Empty());
    EXPECT_TRUE(Soap()->OnPointerUpAction.Empty());
}

TEST_F(BellyPharseTest, LeavingAVisitWithGermsLeftStopsTheirHum) {
    belly->OnInit();
    Step();
    RubAt({-2, -2, 0});
    EXPECT_TRUE(BathTestKit::Playing("BotrongTolet"));
    belly->OnFinish();
    Step();
    EXPECT_FALSE(BathTestKit::Playing("BotrongTolet"));
}

// Here the touches come through the input and the soap's own events, not through RubAt, so the
// wiring made by OnInit is covered too.
TEST_F(BellyPharseTest, TheSoapDraggedByTheFingerScrubsAndItsLetGoEndsTheVisit) {
    belly->OnInit();
    Step();
    // Two germs, then the left patch three times over, then let go over the belly.
    const Vec3 soap = Soap()->GetNode()->Position();
    input().PressAt(soap);
    input().MoveTo(soap + Vec3{0.5f, 0, 0});
    // The last point takes the soap off the patch. The right patch is not touched, and one
    // remaining patch still counts as clean.
    for (Vec3 at : {Vec3{-2, -2, 0}, Vec3{0, -2, 0}, Vec3{2, -2, 0}, Vec3{0, -1, 0}, Vec3{-2, 0, 0},
                    Vec3{-2, 0.05f, 0}, Vec3{-2, 0.1f, 0}, Vec3{-2, 2, 0}})
        input().MoveTo(at);
    input().ReleaseAt({-2, 2, 0});
    EXPECT_TRUE(belly->_listViKhuan.empty());
    EXPECT_EQ(belly->_listDirtyImg.size(), 1u);
    EXPECT_TRUE(belly->IsClean());
    RunFor(2.2);
    EXPECT_EQ(journal, std::vector<std::string>{"finished"});
}

class GermTest : public Testing::TestWorld {};

TEST_F(GermTest, WithSmokeItVanishesWhereItIsAndComesBackWhereItWasMade) {
    Engine::Node* parent = Node::Create("Sink");
    TobbinBellyState_ViKhuan* germ = nullptr;
    {
        Engine::BuildScope build;
        germ = Germ(parent, {1, 1, 0}, true);
    }
    EXPECT_FALSE(germ->smoke->ActiveSelf());
    germ->PlayHappy();
    EXPECT_EQ(germ->skeletonController->CurrentAnim(), "happy");
    germ->PlaySelfDead();
    EXPECT_EQ(germ->skeletonController->CurrentAnim(), "die");
    EXPECT_TRUE(germ->smoke->ActiveSelf());
    // The germ is still there at 0.45 s and gone by 0.55 s, which places the vanishing at about
    // half a second.
    RunFor(0.45);
    EXPECT_TRUE(germ->GetNode()->ActiveSelf());
    RunFor(0.1);
    EXPECT_FALSE(germ->GetNode()->ActiveSelf());

    // Switching the node back on is what resets the germ: the smoke is hidden again here, and
    // after the jump its position returns to (1, 1).
    germ->GetNode()->SetActive(true);
    EXPECT_FALSE(germ->smoke->ActiveSelf());
    germ->JumpToY(parent);  // up to the sink's height, straight above
    RunFor(0.55);
    EXPECT_FALSE(germ->GetNode()->ActiveSelf());
    EXPECT_NEAR(germ->GetNode()->Position().x, 1, 1e-4f);
    EXPECT_NEAR(germ->GetNode()->Position().y, 0, 1e-4f);
    germ->GetNode()->SetActive(true);
    EXPECT_EQ(germ->GetNode()->Position(), (Vec3{1, 1, 0}));
}

// Waits well past the half second in which a smoky germ vanishes. The call must leave both the
// node and the running animation alone.
TEST_F(GermTest, WithoutSmokeItIgnoresTheSmokyDeath) {
    TobbinBellyState_ViKhuan* germ = nullptr;
    {
        Engine::BuildScope build;
        germ = Germ(nullptr, {0, 0, 0}, false);
    }
    germ->PlayHappy();
    germ->PlaySelfDead();
    RunFor(1);
    EXPECT_TRUE(germ->GetNode()->ActiveSelf());
    EXPECT_EQ(germ->skeletonController->CurrentAnim(), "happy");
}

}  // namespace
