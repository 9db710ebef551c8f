// Tobbin in the tub: the head's dirt and lather under the puff, turning round and back, the back
// pictures, and the silly and blowing one-shots returning to idle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Effects.h"
#include "engine/effects/Animators.h"
#include "game/minigames/bath/TobbinBathCharacter.h"
#include "tests/game/minigames/bath/BathTestKit.h"
#include "tests/support/TestWorld.h"

using Engine::Node;
using Engine::Vec3;

namespace {

// Assembles Tobbin with named clips, two back pictures and a head of dirt and lather. Tests drive
// him by direct calls and by Rub, then read the current clip and the journal.
class TobbinBathCharacterTest : public Testing::TestWorld {
protected:
    TobbinBathCharacterTest() {
        BathTestKit::UseAudio();
        Engine::BuildScope build;
        Node* ui = BathTestKit::Canvas();
        // Clip lengths in seconds, on which the waits below depend: "front" lasts 0.6 s, "silly"
        // 0.8 s and "blow" 0.7 s.
        auto* controller = BathTestKit::Skeletal(ui, "Tobbin",
                                                 {{"idle", 2},
                                                  {"turn", 1},
                                                  {"front", 0.6f},
                                                  {"back", 1},
                                                  {"hot", 1},
                                                  {"silly", 0.8f},
                                                  {"blow", 0.7f}});
        Node* n = controller->GetNode();
        tobbin = n->AddComponent<TobbinBathCharacter>();
        tobbin->skeletonController = controller;
        tobbin->idleAnim = {"idle", {}};
        tobbin->backTurnAnim = {"turn", {}};
        tobbin->backTurnFrontAnim = {"front", {}};
        tobbin->backTurnIldleAnim = {"back", {}};
        tobbin->hotAnim = {"hot", {}};
        tobbin->foolAnim = {"silly", {}};
        tobbin->blowAnim = {"blow", {}};

        Node* back = Node::Create("Back", ui);
        BathTestKit::Box(back, "Dirty", {0, 0, 0}, {300, 300});
        BathTestKit::Box(back, "Wet", {0, 0, 0}, {300, 300});
        tobbin->backImgHoder = back;

        // Head: the dirt layer, then the lather holder with three bubbles side by side.
        Node* head = Node::Create("Head", ui);
        // Child order matters: the dirt comes first and the lather second, and Bubble() reads the
        // lather as child 1.
        BathTestKit::Box(head, "Dirt", {0, 2, 0}, {400, 200})->AddComponent<Engine::CanvasGroup>();
        Node* lather = Node::Create("Lather", head);
        for (int i = 0; i < 3; ++i) {
            // Centres at x -2, 0 and 2, all at y 2, spaced so that a rub at one bubble's centre
            // misses the others.
            Node* bubble = BathTestKit::Box(lather, "Bubble", {-2.0f + 2.0f * i, 2, 0}, {100, 100});
            auto* animator = bubble->AddComponent<Engine::StateAnimator>();
            animator->states.push_back(Content::SoapBubble2State());
        }
        tobbin->headHolder = head;
        puff = Node::Create("Puff", ui);
    }
    // One drag event of the puff at `at`.
    void Rub(Vec3 at) {
        puff->SetPosition(at);
        tobbin->OnCleanHead(puff);
    }
    Node* Bubble(int i) const { return tobbin->headHolder->GetChild(1)->GetChild(i); }
    const std::string& Anim() const { return tobbin->skeletonController->CurrentAnim(); }
    TobbinBathCharacter* tobbin = nullptr;
    Node* puff = nullptr;
};

TEST_F(TobbinBathCharacterTest, SetUpHidesTheBackPicturesAndTheLatherAndTakesTheDirtLayer) {
    Step();
    ASSERT_TRUE(tobbin->dirtyImg);
    ASSERT_TRUE(tobbin->waterImg);
    EXPECT_FALSE(tobbin->dirtyImg->GetNode()->ActiveSelf());
    EXPECT_FALSE(tobbin->waterImg->GetNode()->ActiveSelf());
    EXPECT_FALSE(tobbin->soapHolder->ActiveSelf());
    EXPECT_FLOAT_EQ(tobbin->HeadDirt(), 1);

    // The getter also changes what is shown: it switches the requested picture on and the other
    // one off. Calling it merely to look at a picture would alter the scene.
    EXPECT_EQ(tobbin->GetBackDirtyImg(false), tobbin->dirtyImg.Get());
    EXPECT_TRUE(tobbin->dirtyImg->GetNode()->ActiveSelf());
    EXPECT_EQ(tobbin->GetBackDirtyImg(true), tobbin->waterImg.Get());
    EXPECT_TRUE(tobbin->waterImg->GetNode()->ActiveSelf());
    EXPECT_FALSE(tobbin->dirtyImg->GetNode()->ActiveSelf());
    tobbin->DisableAllBackImg();
    EXPECT_FALSE(tobbin->waterImg->GetNode()->ActiveSelf());
}

TEST_F(TobbinBathCharacterTest, TheHeadIsCleanAfterNineDragEventsWhereverThePuffIs) {
    struct Case {
        int events;
        bool clean;
    };
    Step();
    ASSERT_TRUE(tobbin->diryHeadImg);
    for (Case c : {Case{8, false}, Case{9, true}}) {
        // The same character serves both cases, so the dirt is put back to full before the events
        // are counted. Otherwise the second case would start with the head almost clean.
        tobbin->diryHeadImg->alpha = 1;
        tobbin->InitCleanHead();
        for (int i = 0; i < c.events; ++i) Rub({0, -4, 0});  // never on a bubble
        EXPECT_EQ(tobbin->CheckHeadClean(), c.clean) << c.events << " events";
        if (c.clean) {
            // The test asks for exactly 0, not nearly 0, so the ninth event must leave no
            // remainder of the fade.
            EXPECT_EQ(tobbin->HeadDirt(), 0);
        }
        // The puff stayed at y -4, far below the bubbles at y 2. Cleaning counts drag events,
        // while lather needs a touch, so the list of bubbles still to raise keeps all three.
        EXPECT_EQ(tobbin->listSoap.size(), 3u);
    }
}

TEST_F(TobbinBathCharacterTest, LatherComesUpOnlyOnTheTouchedBubbleOnePerEventAndStaysDownOnANewCleaning) {
    Step();
    tobbin->InitCleanHead();
    EXPECT_TRUE(tobbin->soapHolder->ActiveSelf());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Bubble(i)->LocalScale().x, 0);
    Rub({0, 2, 0});  // the middle bubble
    // A bubble leaves the list once it is touched, so the size tells how many are still down.
    EXPECT_EQ(tobbin->listSoap.size(), 2u);
    EXPECT_TRUE(BathTestKit::Playing("ChaXaPhong"));
    Rub({0, 2, 0});  // already up: the others are elsewhere
    EXPECT_EQ(tobbin->listSoap.size(), 2u);
    // Long enough for the bubble to grow to about full size. The loose tolerance of 0.1 leaves
    // room for its wobble.
    RunFor(0.55);
    EXPECT_NEAR(Bubble(1)->LocalScale().x, 1, 0.1f);
    EXPECT_EQ(Bubble(1)->GetComponent<Engine::StateAnimator>()->CurrentState(), "SoapBubble2");
    EXPECT_EQ(Bubble(0)->LocalScale().x, 0);
    EXPECT_EQ(Bubble(2)->LocalScale().x, 0);

    tobbin->StopCleanHead();
    EXPECT_FALSE(tobbin->soapHolder->ActiveSelf());
    // Again later: every bubble is down and stays down, the wobble of the one shown before included.
    tobbin->InitCleanHead();
    // Time must pass before the check: an animator still running from the first cleaning could
    // scale its bubble up again after the reset.
    RunFor(0.5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Bubble(i)->LocalScale().x, 0) << i;
    EXPECT_EQ(tobbin->listSoap.size(), 3u);
}

TEST_F(TobbinBathCharacterTest, TurningRoundIsCutAtHalfASecondThenHeStandsWithHisBackTurned) {
    Step();
    tobbin->PlayTurnAround([this] { journal.push_back("turned"); });
    EXPECT_EQ(Anim(), "turn");
    // The turn clip lasts 1 s, but the callback is due at 0.5 s. 0.45 s falls just before it and
    // the next 0.1 s just after.
    RunFor(0.45);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(tobbin->headHolder->ActiveSelf());
    RunFor(0.1);
    EXPECT_EQ(journal, std::vector<std::string>{"turned"});
    EXPECT_EQ(Anim(), "back");
    EXPECT_FALSE(tobbin->headHolder->ActiveSelf());

    tobbin->StopTurnAround([this] { journal.push_back("front"); });
    // Just over the 0.6 s of the "front" clip, so its end has brought the head back and started
    // idle.
    RunFor(0.65);
    EXPECT_EQ(journal, (std::vector<std::string>{"turned", "front"}));
    EXPECT_TRUE(tobbin->headHolder->ActiveSelf());
    EXPECT_EQ(Anim(), "idle");
}

TEST_F(TobbinBathCharacterTest, TurningToTheFrontEndsOnceEvenWhenAnotherAnimationCutsIt) {
    Step();
    // Hides the head by hand, as it is once his back is turned, so that its return can be seen
    // without playing the first turn.
    tobbin->headHolder->SetActive(false);
    tobbin->StopTurnAround([this] { journal.push_back("front"); });
    RunFor(0.1);
    tobbin->PlayHot();             // cuts the one-shot
    EXPECT_TRUE(journal.empty());  // at the end of that frame
    Step();
    EXPECT_EQ(journal, std::vector<std::string>{"front"});
    EXPECT_TRUE(tobbin->headHolder->ActiveSelf());
    // Ending the turn starts idle even though another animation cut it, so the hot clip asked for
    // a moment ago does not stay.
    EXPECT_EQ(Anim(), "idle");
    // Runs past the 0.6 s at which the uncut clip would have ended, to show that the callback does
    // not come a second time.
    RunFor(1);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(TobbinBathCharacterTest, ATurnToTheBackDroppedInItsHalfSecondNeverCutsTheTurnToTheFront) {
    Step();
    tobbin->PlayTurnAround([this] { journal.push_back("turned"); });
    RunFor(0.2);
    EXPECT_TRUE(tobbin->IsTurningAround());
    // True means a turn was still waiting and has been dropped, together with its callback. The
    // last line of the test gets false because none is left.
    EXPECT_TRUE(tobbin->CancelTurnAround());
    tobbin->StopTurnAround([this] { journal.push_back("front"); });
    // Passes both the 0.5 s mark of the dropped turn and the end of the "front" clip. A leftover
    // timer would have hidden the head or added "turned".
    RunFor(1);
    EXPECT_EQ(journal, std::vector<std::string>{"front"});
    EXPECT_TRUE(tobbin->headHolder->ActiveSelf());
    EXPECT_EQ(Anim(), "idle");
    EXPECT_FALSE(tobbin->CancelTurnAround());  // nothing left to drop
}

TEST_F(TobbinBathCharacterTest, WithoutTurnAnimationsNothingHappensAndNoCallbackComes) {
    Step();
    // An empty clip reference makes both turns do nothing, callback included, so a caller must not
    // wait for one in that case.
    tobbin->backTurnAnim = {};
    tobbin->backTurnFrontAnim = {};
    tobbin->PlayIdle();
    tobbin->PlayTurnAround([this] { journal.push_back("turned"); });
    tobbin->StopTurnAround([this] { journal.push_back("front"); });
    RunFor(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(tobbin->headHolder->ActiveSelf());
    EXPECT_EQ(Anim(), "idle");
}

TEST_F(TobbinBathCharacterTest, SillyAndBlowPlayOnceThenIdleAndOnlyIdleCountsAsIdle) {
    Step();
    tobbin->PlayIdle();
    EXPECT_TRUE(tobbin->CheckIfIdle());
    tobbin->PlayFoolAnim();
    EXPECT_TRUE(BathTestKit::Playing("WoaBoy"));
    EXPECT_FALSE(tobbin->CheckIfIdle());
    // Just past the 0.8 s of "silly". The blow below gets 0.75 s for its 0.7 s in the same way.
    RunFor(0.85);
    EXPECT_TRUE(tobbin->CheckIfIdle());
    tobbin->PlayBlow();
    EXPECT_EQ(Anim(), "blow");
    RunFor(0.75);
    EXPECT_TRUE(tobbin->CheckIfIdle());
    tobbin->PlayHot();
    EXPECT_FALSE(tobbin->CheckIfIdle());
}

}  // namespace
