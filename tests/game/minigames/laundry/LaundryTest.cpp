// The laundry's garments, close-up and drying line on small scenes: a canvas, a controller holding the
// laundry data, and only the pieces each behaviour needs. The camera sits at the origin with
// half-height 5 on a 1280 x 720 screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/Laundry.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/minigames/laundry/ClothesWash.h"
#include "game/minigames/laundry/DryState.h"
#include "game/minigames/laundry/RubState.h"
#include "game/minigames/laundry/WashClothesController.h"
#include "game/minigames/laundry/WashState.h"
#include "tests/support/TestWorld.h"

using Engine::Node;
using Engine::Vec3;

namespace {

class LaundryTest : public Testing::TestWorld {
protected:
    LaundryTest() {
        Content::RegisterLaundryAssets();
        canvas_ = Node::Create("UI");
        canvas_->AddComponent<Engine::CanvasScaler>()->referenceResolution = {2208, 1242};
        canvas_->AddComponent<Engine::Canvas>();
        Engine::BuildScope build;
        game = Node::Create("Laundry", canvas_)->AddComponent<WashClothesController>();
        game->dataSO = std::make_shared<ClothesDataSO>();
        for (int i = 0; i < Content::kLaundryKinds; ++i) {
            game->dataSO->WashSprite.push_back(Content::LaundryKindName(i));
            game->dataSO->WashObjects.push_back(std::string("Laundry/Garment/") +
                                                Content::LaundryKindName(i));
        }
    }

    // A laid-out node of `size` canvas units at world `at` under `parent` (the canvas when none).
    Node* Box(const char* name, Vec3 at, Engine::Vec2 size = {100, 100}, Node* parent = nullptr) {
        Node* n = Node::Create(name, parent ? parent : canvas_);
        Engine::RectTransform::Ensure(n)->SetSizeDelta(size);
        n->SetPosition(at);
        return n;
    }
    // A garment holder as the scene has them, at world `at`.
    ClothesWash* Garment(Vec3 at, Node* parent = nullptr) {
        Engine::BuildScope build;
        ClothesWash* clothes = Content::BuildGarmentHolder(parent ? parent : canvas_, "Garment");
        clothes->GetNode()->SetPosition(at);
        return clothes;
    }
    static Vec3 At(const Engine::Component* c) { return c->GetNode()->Position(); }

    Node* canvas_ = nullptr;
    WashClothesController* game = nullptr;
};

// ---- the garment's interaction states

TEST_F(LaundryTest, EachStateHearsWhatItShouldAndLetsGoWhenItShould) {
    struct Case {
        const char* state;
        std::vector<std::string> firstTap;   // a tap without moving
        std::vector<std::string> secondTap;  // the same again
        bool drags;                          // a drag moves the garment afterwards
    };
    const Case cases[] = {
        // A release where it was picked up is a drop; the pick reaction follows in the same release.
        {"put-in", {"drop", "pick"}, {}, true},
        {"change-water", {"pick", "drop"}, {}, true},
        {"wring", {"tap"}, {}, false},
        // The hang-up listeners stay, so a garment that missed the line can be tried again.
        {"hang-up", {"pick", "drop"}, {"pick", "drop"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ClothesWash* clothes = Garment({0, 0, 0});
        std::vector<std::string> heard;
        clothes->DropState_DropTrigger = [&] { heard.push_back("drop"); };
        clothes->DropState_PickTrigger = [&] { heard.push_back("pick"); };
        clothes->ChangeState_PickTrigger = [&](ClothesWash* g) {
            heard.push_back(g == clothes ? "pick" : "?");
        };
        clothes->ChangeState_DropTrigger = [&](ClothesWash* g) {
            heard.push_back(g == clothes ? "drop" : "?");
        };
        clothes->SqueezeState_DropTrigger = [&](ClothesWash* g) {
            heard.push_back(g == clothes ? "tap" : "?");
        };
        clothes->DryState_PickTrigger = [&](ClothesWash* g) { heard.push_back(g == clothes ? "pick" : "?"); };
        clothes->DryState_DropTrigger = [&](ClothesWash* g) { heard.push_back(g == clothes ? "drop" : "?"); };
        const std::string state = c.state;
        if (state == "put-in") clothes->InitDropState();
        if (state == "change-water") clothes->InitChangeState();
        if (state == "wring") clothes->InitSqueezeState();
        if (state == "hang-up") {
            clothes->InitSqueezeState();  // the base drag comes back from a state that removed it
            clothes->InitDryState();
        }
        input().PressAt({0.1f, 0.1f, 0});
        input().ReleaseAt({0.1f, 0.1f, 0});
        EXPECT_EQ(heard, c.firstTap);
        heard.clear();
        input().PressAt({0.1f, 0.1f, 0});
        input().ReleaseAt({0.1f, 0.1f, 0});
        EXPECT_EQ(heard, c.secondTap);
        heard.clear();
        input().PressAt({0, 0, 0});
        input().MoveTo({1, 1, 0});
        input().ReleaseAt({1, 1, 0});
        EXPECT_EQ(At(clothes).x > 0.5f, c.drags);
        Engine::DestroyImmediate(clothes->GetNode());
    }
}

TEST_F(LaundryTest, AGarmentTakesItsKindsSkeletonAndAnIdOutsideTheDataCreatesNothing) {
    ClothesWash* clothes = Garment({0, 0, 0});
    clothes->InitClothes(1);
    ASSERT_EQ(clothes->GetNode()->ChildCount(), 1u);
    Node* made = clothes->GetNode()->GetChild(0);
    EXPECT_EQ(made->name, "Dress");
    ASSERT_TRUE(clothes->controller);
    EXPECT_EQ(clothes->dirtyHolder.Get(), made->GetChild(made->ChildCount() - 1));
    clothes->HideDirty();
    EXPECT_FALSE(clothes->dirtyHolder->ActiveSelf());
    for (int id : {-1, Content::kLaundryKinds}) {
        ClothesWash* other = Garment({0, 0, 0});
        other->InitClothes(id);
        EXPECT_EQ(other->GetNode()->ChildCount(), 0u) << id;
    }
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "no garment"), 2);
}

TEST_F(LaundryTest, WringingPlaysTheTwistThenTheRopeBeforeSayingItIsDone) {
    ClothesWash* clothes = Garment({0, 0, 0});
    clothes->InitClothes(0);
    Step();
    std::string whenDone;
    clothes->PlaySqueeze([&] { whenDone = clothes->controller->CurrentAnim(); });
    EXPECT_EQ(clothes->controller->CurrentAnim(), "wring");
    RunFor(1);
    EXPECT_EQ(whenDone, "wrung");
    clothes->PlayWetToDry();
    EXPECT_EQ(clothes->controller->CurrentAnim(), "wetToDry");
    RunFor(1.6);
    EXPECT_EQ(clothes->controller->CurrentAnim(), "crumpled");
    RunFor(0.3);
    EXPECT_EQ(clothes->controller->CurrentAnim(), "dry");
}

TEST_F(LaundryTest, TappingTheTapTwiceStartsTheWaterOnceAndTheHandleTurnsTheLongWay) {
    Wash_Tap* tap = nullptr;
    Node* handle = nullptr;
    {
        Engine::BuildScope build;
        Node* n = Box("Tap", {0, 0, 0}, {400, 400});
        tap = n->AddComponent<Wash_Tap>();
        handle = Box("Faucet", {0, 0, 0}, {320, 320}, n);
        handle->AddComponent<Engine::Image>();
        tap->faucet = handle->AddComponent<Engine::Button>();
        tap->water = Box("Water", {0, -2, 0}, {10, 10}, n)->AddComponent<Engine::ParticleSystem>();
    }
    int turnedOn = 0;
    tap->OnTriggerWater = [&] { ++turnedOn; };
    Step();
    input().PressAt({0, 0, 0});
    input().ReleaseAt({0, 0, 0});
    EXPECT_TRUE(tap->water->IsEmitting());
    EXPECT_FALSE(tap->faucet->interactable);
    RunFor(0.5);
    // Half-way to -200 degrees the handle has turned clockwise (negative), not the short way to +160.
    EXPECT_LT(std::sin(handle->LocalEulerAngles().z * 3.14159265f / 180), -0.5f);
    input().PressAt({0, 0, 0});
    input().ReleaseAt({0, 0, 0});
    RunFor(1.5);
    EXPECT_EQ(turnedOn, 1);
}

// ---- the rubbing close-up

class RubTest : public LaundryTest {
protected:
    // A close-up with one garment picture whose dirt starts at `dirt`, and `bubbles` bubbles in rows of
    // seven, 0.5 world units apart.
    void Build(float dirt, int bubbles) {
        Engine::BuildScope build;
        Node* n = Box("CloseUp", {0, 0, 0}, {2208, 1242});
        rub = n->AddComponent<RubState>();
        rub->handRect = Box("Hand", {9, 0, 0}, {40, 40}, n);
        rub->clothesHolder = Box("Holder", {0, 0, 0}, {800, 800}, n);
        Node* picture = Box("Picture", {0, 0, 0}, {800, 800}, rub->clothesHolder.Get());
        Node* mud = Box("Mud", {0, 0, 0}, {800, 800}, picture);
        mud->AddComponent<Engine::CanvasGroup>()->alpha = dirt;
        rub->listClothes.emplace_back(picture);
        rub->soapImg =
            Box("Suds", {0, 0, 0}, {800, 800}, rub->clothesHolder.Get())->AddComponent<Engine::Image>();
        rub->bubbleHolder = Box("Bubbles", {0, 0, 0}, {800, 800}, rub->clothesHolder.Get());
        for (int i = 0; i < bubbles; ++i)
            Box("Bubble",
                {-1.5f + 0.5f * static_cast<float>(i % 7), 1.5f - 0.5f * static_cast<float>(i / 7), 0},
                {40, 40}, rub->bubbleHolder.Get());
        rub->soap = Tool<RubState_Soap>("Soap", rub->handRect.Get());
        rub->rubber = Tool<RubState_Rubber>("Brush", rub->handRect.Get());
    }
    template <class T>
    T* Tool(const char* name, Node* hand) {
        Node* n = Box(name, hand->Position(), {60, 60}, hand);
        n->AddComponent<Engine::Image>();
        auto* tool = n->AddComponent<T>();
        tool->eventTrigger = n->AddComponent<Engine::EventTrigger>();
        n->SetActive(false);
        return tool;
    }
    // Opens the close-up, lets the soap be painted past the mark, and waits for the brush.
    void ToBrush() {
        Step();
        rub->OnInit(0);
        RunFor(1.2);
        ASSERT_TRUE(rub->IsSoaping());
        rub->SoapProgress(0.5f);
        RunFor(0.6);
        ASSERT_TRUE(rub->IsScrubbing());
    }
    // Brush strokes over bubble after bubble in list order until the step ends; how many grew.
    int ScrubUntilClean() {
        int grown = 0;
        for (const auto& b : rub->listBubble) {
            if (!rub->IsScrubbing()) break;
            rub->rubber->GetNode()->SetPosition(b->Position());
            rub->Scrub();
            if (Engine::Tweens::IsTweening(b.Get())) ++grown;
        }
        return grown;
    }
    float Dirt() const { return rub->ban->alpha; }

    RubState* rub = nullptr;
};

TEST_F(RubTest, EachStartingDirtNeedsExactlyItsShareOfBubbles) {
    struct Case {
        float dirt;
        int bubbles;
    };
    // Steps of 0.03 in floats leave a residue a hair above 0 after 30, 20 and 10 of them.
    for (const Case c : {Case{1, 34}, Case{0.9f, 30}, Case{0.6f, 20}, Case{0.3f, 10}}) {
        SCOPED_TRACE(c.dirt);
        Build(c.dirt, Content::kLaundryBubbles);
        ToBrush();
        EXPECT_EQ(ScrubUntilClean(), c.bubbles);
        EXPECT_FALSE(rub->IsScrubbing());
        EXPECT_LE(Dirt(), RubState::kClean);
        Engine::DestroyImmediate(rub->GetNode());
    }
}

TEST_F(RubTest, TheLastFreshBubbleEndsTheBrushingWhateverDirtIsLeft) {
    Build(1, 10);
    ToBrush();
    EXPECT_EQ(ScrubUntilClean(), 10);
    EXPECT_FALSE(rub->IsScrubbing());
    EXPECT_NEAR(Dirt(), 0.7f, 1e-4f);
}

TEST_F(RubTest, AStrokeGrowsOneFreshBubbleAndPassesOverGrownOnes) {
    Build(1, 14);
    // Two bubbles on one spot: only the first in list order grows, then the second on the next stroke.
    rub->bubbleHolder->GetChild(1)->SetPosition(rub->bubbleHolder->GetChild(0)->Position());
    ToBrush();
    rub->rubber->GetNode()->SetPosition(rub->listBubble[0]->Position());
    rub->Scrub();
    EXPECT_TRUE(Engine::Tweens::IsTweening(rub->listBubble[0].Get()));
    EXPECT_FALSE(Engine::Tweens::IsTweening(rub->listBubble[1].Get()));
    rub->Scrub();
    EXPECT_TRUE(Engine::Tweens::IsTweening(rub->listBubble[1].Get()));
    RunFor(0.6);
    rub->Scrub();  // both grown: nothing more comes off here
    EXPECT_NEAR(Dirt(), 0.94f, 1e-4f);
}

TEST_F(RubTest, OnlyTheFirstReportBelowTheMarkEndsTheSoap) {
    Build(1, 14);
    Step();
    rub->OnInit(0);
    RunFor(1.2);
    for (float report : {1.0f, 0.8f, 0.6f}) rub->SoapProgress(report);
    EXPECT_TRUE(rub->IsSoaping());
    EXPECT_FALSE(rub->rubber->GetNode()->ActiveSelf());
    rub->SoapProgress(0.59f);
    EXPECT_FALSE(rub->IsSoaping());
    EXPECT_TRUE(rub->rubber->GetNode()->ActiveSelf());
    EXPECT_TRUE(rub->soap->isStop || !rub->soap->EventTrigger()->Enabled());
}

TEST_F(RubTest, AKindSeenAgainIsDirtyAgainAndAnUnknownKindEndsAtOnce) {
    Build(0.6f, Content::kLaundryBubbles);
    ToBrush();
    ScrubUntilClean();
    std::vector<int> done;
    rub->OnComplete = [&](int id) { done.push_back(id); };
    RunFor(2.6);
    EXPECT_EQ(done, std::vector<int>{0});
    rub->OnInit(0);
    EXPECT_FLOAT_EQ(Dirt(), 0.6f);
    rub->OnInit(3);
    EXPECT_EQ(done, std::vector<int>{0});  // not within the call: the caller sets OnComplete after it
    Step();
    Step();
    EXPECT_EQ(done, (std::vector<int>{0, 3}));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "no close-up picture for garment 3"), 1);
}

// ---- the drying line

class DryTest : public LaundryTest {
protected:
    // A line of `pegs` pegs 2 world units apart, each under its swinging MocAnim, and a basket of as many
    // garments; the sun starts far up and rests at (0, 4).
    void Build(int pegs) {
        // The basket draws kinds over its own count of garments: the data holds as many.
        while (static_cast<int>(game->dataSO->WashObjects.size()) < pegs)
            game->dataSO->WashObjects.push_back(game->dataSO->WashObjects.front());
        Engine::BuildScope build;
        Node* n = Box("DryScreen", {0, 0, 0}, {2208, 1242});
        dry = n->AddComponent<DryState>();
        dry->gio = Box("Basket", {6, -3, 0}, {300, 200}, n);
        for (int i = 0; i < pegs; ++i) {
            Node* peg = Box("Peg", {-3 + 2.0f * static_cast<float>(i), 2, 0}, {20, 20}, n);
            auto* moc = peg->AddComponent<MocAnim>();
            moc->holder = Box("Holder", peg->Position(), {200, 200}, peg);
            moc->layer = Box("Layer", peg->Position(), {200, 200}, peg);
            dry->listClothesHolder.push_back(moc->holder);
            Node* slot = Box("Slot", dry->gio->Position(), {20, 20}, dry->gio.Get());
            dry->listClothesDry.emplace_back(Garment(slot->Position(), slot));
        }
        Node* sun = Box("Sun", {0, 9, 0}, {100, 100}, n);
        dry->sunAnim = sun->AddComponent<SunAnim>();
        dry->sunMoveIn = Box("SunRest", {0, 4, 0}, {20, 20}, n);
    }
    // Drops garment `g` at world `at`, as a release there would.
    void DropAt(int g, Vec3 at) {
        ClothesWash* clothes = dry->listClothesDry[static_cast<size_t>(g)].Get();
        clothes->DryState_PickTrigger(clothes);
        clothes->GetNode()->SetPosition(at);
        clothes->DryState_DropTrigger(clothes);
    }
    Node* Peg(int i) const { return dry->listClothesHolder[static_cast<size_t>(i)].Get(); }

    DryState* dry = nullptr;
};

TEST_F(DryTest, AGarmentHangsOnTheFirstFreePegUnderItOrGoesBackFolded) {
    Build(3);
    Step();
    dry->OnInit();
    RunFor(1.1);
    Node* basketSlot = dry->listClothesDry[0]->GetNode()->GetParent();
    DropAt(0, {0, -1, 0});  // between pegs
    EXPECT_EQ(dry->listClothesDry[0]->GetNode()->GetParent(), basketSlot);
    EXPECT_EQ(dry->listClothesDry[0]->controller->CurrentAnim(), "folded");
    DropAt(0, Peg(1)->Position());
    EXPECT_EQ(dry->listClothesDry[0]->GetNode()->GetParent(), Peg(1));
    // Peg 1 is taken; the area of peg 2 reaches over, so the next garment goes there.
    Engine::RectTransform::Of(Peg(2))->SetSizeDelta({600, 200});
    dry->listHolderRect[2] =
        Veko::ActionLib::RectDetection(Engine::RectTransform::Of(Peg(2)), canvas_->LocalScale().x);
    DropAt(1, Peg(1)->Position() + Vec3{0.3f, 0, 0});
    EXPECT_EQ(dry->listClothesDry[1]->GetNode()->GetParent(), Peg(2));
    EXPECT_FALSE(dry->listClothesDry[1]->eventTrigger->Enabled());  // a hung garment stays up
    EXPECT_EQ(dry->dryIndex, 2);
}

TEST_F(DryTest, WithFourPegsTheGarmentsDryOneASecondAfterTheSunStarts) {
    Build(4);
    Step();
    dry->OnInit();
    RunFor(1.1);
    for (int i = 0; i < 4; ++i) DropAt(i, Peg(i)->Position());
    const double sunStep = Now();
    std::vector<double> started(4, -1);
    double sunRests = -1;
    while (Now() - sunStep < 6.5) {
        Step();
        for (int i = 0; i < 4; ++i) {
            auto& skeleton = dry->listClothesDry[i]->controller;
            if (started[i] < 0 && skeleton && skeleton->CurrentAnim() == "wetToDry")
                started[i] = Now() - sunStep;
        }
        if (sunRests < 0 && Now() - sunStep > 0.1 && !Engine::Tweens::IsTweening(dry->sunAnim->GetNode()))
            sunRests = Now() - sunStep;
    }
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(started[i], i + 1, 0.05) << i;
    EXPECT_NEAR(sunRests, 5, 0.05);
}

}  // namespace
