// A tidy-up scene reached through the bedroom: wherever a toy is let go it ends in the basket; the held
// teddy stops the play, other toys do not; the book closes when lifted; touches are blocked while the
// basket moves; the pointer shows the first toy still out; the basket leaves to where it came from.
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "tests/game/bedtime/BedroomFixture.h"

namespace {

using namespace BedroomTesting;

class TidyUpTest : public BedroomFixture {
protected:
    // Both in bed, Tobbin's scene shown and its basket on its way in.
    void ToScene() {
        Open();
        ToBed();
        ASSERT_TRUE(RunUntil([this] { return scene()->GetNode()->ActiveInHierarchy(); }));
    }
    SleepCleanState* scene() const { return Scene(0); }
    Sleep_ObjectClean* Toy(const std::string& name) const {
        for (Node* n : {scene()->GetNode()->Find(name), scene()->GetNode()->Find("CharObjHolder/" + name)})
            if (n != nullptr) return n->GetComponent<Sleep_ObjectClean>();
        for (size_t i = 0; i < scene()->toyholder->ChildCount(); ++i)
            if (scene()->toyholder->GetChild(i)->name == name)
                return scene()->toyholder->GetChild(i)->GetComponent<Sleep_ObjectClean>();
        return nullptr;
    }
    bool Out(const std::string& name) const {
        const auto& list = scene()->objectCleans;
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& t) { return t && t->GetNode()->name == name; });
    }
};

TEST_F(TidyUpTest, TheBasketLeavesToWhereItStoodBeforeItFirstMoved) {
    // Where the scene puts it; the scene is first shown in the call that starts its slide.
    const float before = Scene(0)->gio->Position().x;
    ToScene();
    EXPECT_LT(scene()->gio->Position().x, before) << "the slide starts with the scene";
    Tidy(0);
    ASSERT_TRUE(RunUntil([this] { return fake->Count("clean_bed") == 2; }, 4));
    EXPECT_NEAR(scene()->toyStartPos.x, before, 1e-4f);
    EXPECT_NEAR(scene()->gio->Position().x, before, 1e-4f);
}

TEST_F(TidyUpTest, TouchesAreBlockedWhileTheBasketMovesInAndOut) {
    ToScene();
    EXPECT_TRUE(fake->block->ActiveSelf());
    const Vec3 ballAt = Toy("Ball")->GetNode()->Position();
    ASSERT_TRUE(child().Drag("TidyTobbin/Ball").To({-7, -3, 0}));
    RunFor(0.1);
    EXPECT_TRUE(Out("Ball"));
    EXPECT_LT(Vec3::Distance(Toy("Ball")->GetNode()->Position(), ballAt), 1e-3f);
    ASSERT_TRUE(RunUntil([this] { return !fake->block->ActiveSelf(); }, 1.2));
    EXPECT_NEAR(scene()->gio->Position().x, scene()->gioMoveIn->Position().x, 1e-4f);

    // The last landing blocks again until the basket has gone.
    for (int toy = 0; toy < 6 && !scene()->objectCleans.empty(); ++toy) {
        const size_t left = scene()->objectCleans.size();
        ASSERT_TRUE(child().FollowHint()) << child().LastHint();
        ASSERT_TRUE(RunUntil([&] { return scene()->objectCleans.size() < left; }, 1));
    }
    EXPECT_TRUE(fake->block->ActiveSelf());
    EXPECT_EQ(scene()->controller->CurrentAnim(), Content::kBedYawn);
    const double emptied = Now();
    ASSERT_TRUE(RunUntil([this] { return Scene(1)->GetNode()->ActiveInHierarchy(); }, 2));
    EXPECT_NEAR(Now() - emptied, SleepCleanState::kBasketTime, 2.0 / 60);
    EXPECT_TRUE(fake->block->ActiveSelf()) << "blocked from the last landing through the next basket's slide";
}

TEST_F(TidyUpTest, AToyLetGoFarFromTheBasketLandsInItAndThePointerMovesToTheNextToy) {
    ToScene();
    RunFor(1.1);
    Node* toyholder = scene()->toyholder.Get();
    ASSERT_NE(toyholder, nullptr);
    EXPECT_EQ(toyholder, scene()->gio->GetChild(0));
    ASSERT_TRUE(child().Drag("TidyTobbin/Ball").To({-8, 4, 0}));
    Sleep_ObjectClean* ball = Toy("Ball");
    EXPECT_FALSE(ball->EventTrigger()->Enabled()) << "a hopping toy is not picked again";
    RunFor(0.6);
    EXPECT_EQ(ball->GetNode()->GetParent(), toyholder);
    EXPECT_LT(Vec3::Distance(ball->GetNode()->LocalPosition(), {0, 0, 0}), 1e-3f);
    EXPECT_FLOAT_EQ(ball->GetNode()->LocalScale().x, 1);
    EXPECT_FALSE(Out("Ball"));
    const auto* shown = TutorialManager::Instance()->Showing();
    ASSERT_TRUE(
        RunUntil([&shown] { return (shown = TutorialManager::Instance()->Showing()) != nullptr; }, 4));
    EXPECT_EQ(shown->startTrans.Get(), scene()->objectCleans.front()->GetNode());
    EXPECT_EQ(shown->endTrans.Get(), scene()->gio.Get());
}

TEST_F(TidyUpTest, OnlyTheHeldTeddyStopsThePlayAndTheBookClosesWhenLifted) {
    ToScene();
    RunFor(1.1);
    Node* hand = scene()->controllerHand->GetNode();
    ASSERT_TRUE(child().Drag("TidyTobbin/Ball").To({0, 0, 0}));
    EXPECT_EQ(scene()->controller->CurrentAnim(), Content::kBedPlay);
    EXPECT_TRUE(hand->ActiveSelf());

    Sleep_ObjectClean* book = Toy("Book");
    const Engine::SpritePtr open = book->layer->sprite;
    ASSERT_TRUE(child().Drag("TidyTobbin/Book").To({0, 0, 0}));
    EXPECT_NE(book->layer->sprite, open);
    EXPECT_EQ(book->layer->sprite, book->otherLayer);
    RunFor(0.6);
    EXPECT_EQ(book->layer->sprite, book->otherLayer) << "it stays shut in the basket";

    // The teddy lies against the other toys' landing point and is picked from the character's hold.
    ASSERT_EQ(Toy("Teddy")->GetNode()->GetParent()->name, Sleep_ObjectClean::kHeldByCharacter);
    ASSERT_TRUE(child().Drag("Teddy").To({0, 0, 0}));
    EXPECT_EQ(scene()->controller->CurrentAnim(), "idle");
    EXPECT_FALSE(hand->ActiveSelf());
}

}  // namespace
