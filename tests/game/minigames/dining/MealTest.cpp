// The meal at the table, on its demo scene: where aprons and dishes go when they are let go (the right
// owner, the wrong one, both areas at once, nowhere), the choosing close-up's drops, the trays' locks
// while a dish is on its way, the end of the meal, and the hand coming back after a feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/DiningMealCharacters.h"
#include "content/DiningMealScene.h"
#include "engine/core/Node.h"
#include "engine/skeleton/SkeletonComponent.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/Player.h"
#include "game/minigames/dining/DiningGameManager.h"
#include "game/minigames/dining/FoodFeedState.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/support/TestWorld.h"
#include "tests/support/VisitWatch.h"

namespace {

using Autoplay::Child;
using Autoplay::InputDriver;
using Engine::Node;
using Engine::Vec3;

class MealTest : public Testing::TestWorld {
protected:
    MealTest() {
        Content::RegisterAll(world());
        world().LoadScene(Content::kDiningMealScene);
        RunFrames(2);
        meal = world().FindObjectOfType<FoodFeedState>();
        Node::Create("Probe")->AddComponent<Testing::SoundLog>()->sounds = &sounds;
    }

    FeedCharacter* Character(int i) const { return meal->feedCharacters[static_cast<size_t>(i)].Get(); }
    Node* Under(const std::string& path) const { return meal->GetNode()->Find(path); }
    std::string Anim(int i) const { return Character(i)->controller->CurrentAnim(); }
    int Heard(const std::string& clip) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), clip));
    }
    Vec3 Centre(Node* n) const { return InputDriver::CentreOf(n); }
    // Lets `item` go at `at`, picked up at its centre.
    void DropAt(Node* item, Vec3 at) { child().DragFrom(Centre(item)).To(at); }
    // An empty spot of the room, away from both characters and the trays.
    Vec3 Nowhere() const { return {0, 3.5f, 0}; }
    // Makes `a`'s drop area the same as `b`'s, so the two overlap wholly.
    void Overlap(int a, int b) { Character(a)->rect = Character(b)->GetRect(); }

    void ToChoosing() {
        Autoplay::Player p(world(), input(), child());
        ASSERT_TRUE(Content::PlayAprons(p)) << p.Failure();
        // The shelf has slid in: its dishes can be taken.
        ASSERT_TRUE(child().WaitUntil(
            [&] { return meal->foodChooseState->curTurn == 0 && child().Reachable(Shelf(0)); }, 10));
    }
    void ToFeeding() {
        Autoplay::Player p(world(), input(), child());
        ASSERT_TRUE(Content::PlayAprons(p)) << p.Failure();
        ASSERT_TRUE(Content::PlayChoosing(p)) << p.Failure();
        ASSERT_TRUE(child().WaitUntil([&] { return DiningGameManager::lastStep == "feed"; }, 10));
        RunFor(0.1);
    }
    Node* Shelf(int i) const {
        return Under("FoodChooseState/RightEdge/Shelf/Place" + std::to_string(i) + "/Dish");
    }
    // A tray stands among the meal's nodes, or in the close-up while it is filled.
    Node* Tray(const char* who) const {
        const std::string name = std::string("Tray") + who;
        if (Node* t = Under(name)) return t;
        return Under("FoodChooseState/" + name);
    }
    Node* TrayDish(const char* who, int k) const { return Tray(who)->Find("Dish" + std::to_string(k)); }

    FoodFeedState* meal = nullptr;
    std::vector<std::string> sounds;
};

// ---- aprons

struct ApronCase {
    const char* name;
    int offered;       // 0: Tobbin's apron (first), 1: Rude's (Tobbin already wears his)
    int dropOn;        // the character whose area it is let go on; -1 nowhere; 2 both areas at once
    int cross;         // the character who turns cross, or -1
    const char* look;  // the cross one's animation
    bool taken;        // the apron is tied on its owner
};

class ApronDrops : public MealTest, public ::testing::WithParamInterface<ApronCase> {};

TEST_P(ApronDrops, CrossOnesAndWhereTheApronGoes) {
    const ApronCase c = GetParam();
    RunFor(1.2);
    if (c.offered == 1) {
        child()
            .DragFrom(Centre(Under("HandEdge/Hand/ApronSeat/ApronTobbin")))
            .To(Centre(Under("Tobbin/ApronTarget")));
        RunFor(2.5);
        ASSERT_TRUE(Character(0)->WearsApron());
    }
    const std::string owner = c.offered == 0 ? "Tobbin" : "Rude";
    Node* apron = Under("HandEdge/Hand/ApronSeat/Apron" + owner);
    ASSERT_NE(apron, nullptr);
    ASSERT_TRUE(child().Reachable(apron));
    sounds.clear();
    Vec3 at = Nowhere();
    if (c.dropOn == 2) {
        Overlap(0, 1);  // Tobbin, tested first, has Rude's area too
        at = Centre(Under("Rude/ApronTarget"));
    } else if (c.dropOn >= 0) {
        at = Centre(Under(std::string(c.dropOn == 0 ? "Tobbin" : "Rude") + "/ApronTarget"));
    }
    // While it is held, the outline shows on its owner only.
    input().PressAt(Centre(apron));
    RunFrames(2);
    EXPECT_TRUE(Under(owner + "/ApronTarget")->ActiveSelf());
    EXPECT_FALSE(Under(std::string(c.offered == 0 ? "Rude" : "Tobbin") + "/ApronTarget")->ActiveSelf());
    child().MoveThrough(Centre(apron), {at});
    input().ReleaseAt(at);
    RunFrames(2);
    for (int i = 0; i < 2; ++i) {
        if (i == c.cross) {
            EXPECT_EQ(Anim(i), c.look) << c.name;
        } else {
            EXPECT_NE(Anim(i).rfind("eatAngry", 0), 0u) << c.name << " " << i;
        }
    }
    const char* crossVoice[] = {"EatWrongTB", "EatWrongRude"};
    EXPECT_EQ(Heard(crossVoice[0]) + Heard(crossVoice[1]), c.cross >= 0 ? 1 : 0);
    if (c.cross >= 0) {
        EXPECT_EQ(Heard(crossVoice[c.cross]), 1);
    }
    // Hidden at the drop, or, for the apron taken, as it lands on it.
    RunFor(0.6);
    EXPECT_FALSE(Under(owner + "/ApronTarget")->ActiveSelf());
    RunFor(0.6);
    const int ownerIndex = c.offered;
    if (c.taken) {
        EXPECT_FALSE(Child::Visible(Under("HandEdge/Hand/ApronSeat/Apron" + owner)));
        EXPECT_TRUE(Character(ownerIndex)->WearsApron());
        EXPECT_EQ(Heard(ownerIndex == 0 ? "Hooray_Tobbin" : "Hooray_Rude"), 1);
    } else {
        // Back in the hand, which came back in: the same apron is offered again.
        Node* back = Under("HandEdge/Hand/ApronSeat/Apron" + owner);
        ASSERT_NE(back, nullptr);
        EXPECT_NEAR(back->LocalPosition().x, 0, 1e-3f);
        EXPECT_TRUE(child().Reachable(back));
        EXPECT_FALSE(Character(ownerIndex)->WearsApron());
    }
    // Whoever already wore an apron still shows it once the frown is over.
    RunFor(1.5);
    if (c.offered == 1) {
        EXPECT_EQ(Anim(0), Content::kEatWithApron) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Meal, ApronDrops,
    ::testing::Values(ApronCase{"nowhere", 0, -1, -1, "", false},
                      ApronCase{"on the wrong one", 0, 1, 1, Content::kEatAngryNoApron, false},
                      ApronCase{"on its owner", 0, 0, -1, "", true},
                      // The one wearing its own apron frowns with it on.
                      ApronCase{"on the wrong one, who wears his", 1, 0, 0, Content::kEatAngry, false},
                      ApronCase{"on both areas: the wrong one first", 1, 2, 0, Content::kEatAngry, true}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace_if(
            n.begin(), n.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return n;
    });

// ---- choosing

struct ChoiceCase {
    const char* name;
    int target;  // -1 outside the tray, 0 tapped where it is, 1 the next course's slot, 2 this course's slot
    const char* sound;
    bool placed;  // the slot shows the dish at full alpha, and the course moves on
};

class ChoosingDrops : public MealTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoosingDrops, SoundPreviewAndCourse) {
    const ChoiceCase c = GetParam();
    ToChoosing();
    FoodChooseState* choose = meal->foodChooseState.Get();
    ASSERT_EQ(choose->curTurn, 0);
    Node* dish = Shelf(1);
    Node* slot = TrayDish("Tobbin", 0);
    const Vec3 from = Centre(dish);
    Vec3 at = from;
    if (c.target == -1) at = Vec3{-3, -3.5f, 0};
    if (c.target == 1) at = Centre(TrayDish("Tobbin", 1));
    if (c.target == 2) at = Centre(slot);
    sounds.clear();
    // Held: the course's slot previews the dish at half alpha, above the shelf's siblings.
    input().PressAt(from);
    RunFrames(2);
    ASSERT_TRUE(slot->ActiveSelf());
    auto* picture = slot->GetComponent<Engine::Image>();
    EXPECT_FLOAT_EQ(picture->color.a, FoodFeedItems::kPreviewAlpha);
    EXPECT_EQ(picture->sprite, DiningGameManager::Instance()->DataSO()->listFood1[1].MainLayer);
    EXPECT_EQ(dish->GetParent(), choose->GetNode());
    child().MoveThrough(from, {at});
    input().ReleaseAt(at);
    RunFrames(2);
    if (!c.placed) {
        // Back on the shelf at once, the preview gone, the course unchanged.
        EXPECT_EQ(dish->GetParent(), Under("FoodChooseState/RightEdge/Shelf/Place1"));
        EXPECT_FALSE(slot->ActiveSelf());
        EXPECT_EQ(choose->curTurn, 0);
        EXPECT_EQ(Heard(c.sound), 1) << c.name;
        EXPECT_EQ(Heard("Correct"), 0);
        EXPECT_TRUE(child().Reachable(dish));
        return;
    }
    // The hop (0.5 s) with the shelf locked, then the dish on the slot and the shelf sliding out.
    EXPECT_FALSE(child().Reachable(Shelf(0)));
    RunFor(0.55);
    EXPECT_EQ(Heard(c.sound), 1);
    EXPECT_EQ(Heard("Wrong"), 0);
    EXPECT_FLOAT_EQ(picture->color.a, 1);
    EXPECT_EQ(choose->curTurn, 1);
    EXPECT_EQ(dish->GetParent(), Under("FoodChooseState/RightEdge/Shelf/Place1"));
    // No dish can be taken until the next row has slid in: 1 s after the landing, then 1 s of sliding.
    RunFor(1.5);
    EXPECT_FALSE(child().Reachable(Shelf(0)));
    RunFor(0.7);
    EXPECT_TRUE(child().Reachable(Shelf(0)));
    EXPECT_EQ(Shelf(0)->GetComponent<Engine::Image>()->sprite,
              DiningGameManager::Instance()->DataSO()->listFood2[0].MainLayer);
}

INSTANTIATE_TEST_SUITE_P(Meal, ChoosingDrops,
                         ::testing::Values(ChoiceCase{"outside", -1, "Wrong", false},
                                           ChoiceCase{"a tap", 0, "Wrong", false},
                                           ChoiceCase{"the next course's slot", 1, "Wrong", false},
                                           ChoiceCase{"this course's slot", 2, "Correct", true}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace_if(
                                 n.begin(), n.end(),
                                 [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return n;
                         });

// While a tray is filled in the close-up, neither face is hidden behind it.
TEST_F(MealTest, TheTrayInTheCloseUpLeavesBothFacesInSight) {
    ToChoosing();
    Engine::Rect tray = Engine::RectTransform::Of(Tray("Tobbin")->Find("Picture"))->WorldRect();
    ASSERT_EQ(Tray("Tobbin")->GetParent(), meal->foodChooseState->GetNode());
    for (int i = 0; i < 2; ++i) {
        const Engine::SpriteQuad* head = nullptr;
        for (const Engine::SpriteQuad& q :
             Character(i)->controller->GetNode()->GetComponent<Engine::UISkeleton>()->Posed()) {
            if (q.picture.ends_with("/head")) head = &q;
        }
        ASSERT_NE(head, nullptr) << i;
        float left = head->corners[0].x, right = left, bottom = head->corners[0].y;
        for (const Engine::Vec2& c : head->corners) {
            left = std::min(left, c.x);
            right = std::max(right, c.x);
            bottom = std::min(bottom, c.y);
        }
        const bool besideIt = right < tray.x || left > tray.XMax();
        EXPECT_TRUE(besideIt || tray.YMax() < bottom)
            << i << ": the tray's rim " << tray.YMax() << ", the chin " << bottom;
    }
}

// ---- feeding

struct FeedCase {
    const char* name;
    int dishOf;  // whose dish: 0 Tobbin's, 1 Rude's
    int dropOn;  // -1 nowhere, 0 Tobbin's mouth, 1 Rude's, 2 both areas at once (Tobbin tested first)
    int cross;   // who turns cross, or -1
    bool eaten;  // the dish goes into its owner's mouth
};

class FeedDrops : public MealTest, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(FeedDrops, CrossOnesAnimationsAndWhereTheDishGoes) {
    const FeedCase c = GetParam();
    ToFeeding();
    const char* whose = c.dishOf == 0 ? "Tobbin" : "Rude";
    Node* dish = TrayDish(whose, 1);
    const Vec3 home = dish->LocalPosition();
    Vec3 at = Nowhere();
    if (c.dropOn == 2) {
        Overlap(0, 1);
        at = Centre(Under("Rude/Mouth"));
    } else if (c.dropOn >= 0) {
        at = Centre(Under(std::string(c.dropOn == 0 ? "Tobbin" : "Rude") + "/Mouth"));
    }
    sounds.clear();
    // Held: its owner opens wide.
    input().PressAt(Centre(dish));
    RunFrames(2);
    EXPECT_EQ(Anim(c.dishOf), Content::kEatAAA);
    child().MoveThrough(Centre(dish), {at});
    input().ReleaseAt(at);
    RunFrames(2);
    const int other = 1 - c.dishOf;
    if (c.cross >= 0) {
        EXPECT_EQ(Anim(c.cross), Content::kEatAngry) << c.name;
        EXPECT_EQ(Heard(c.cross == 0 ? "EatWrongTB" : "EatWrongRude"), 1);
    } else {
        EXPECT_EQ(Heard("EatWrongTB") + Heard("EatWrongRude"), 0) << c.name;
    }
    if (!c.eaten) {
        // Back on its tray at once; its owner closes its mouth.
        EXPECT_EQ(dish->GetParent(), Tray(whose));
        EXPECT_NEAR(Vec3::Distance(dish->LocalPosition(), home), 0, 1e-3f);
        EXPECT_EQ(Anim(c.dishOf), Content::kEatWithApron);
        EXPECT_EQ(Heard("Correct"), 0);
        return;
    }
    EXPECT_EQ(Heard("Correct"), 1);
    EXPECT_EQ(Anim(c.dishOf), Content::kEatWait);
    // The owner's other dishes are locked until 1.2 s after the drop; the other tray's are not.
    EXPECT_FALSE(TrayDish(whose, 0)->GetComponent<Engine::EventTrigger>()->Enabled());
    EXPECT_TRUE(
        TrayDish(c.dishOf == 0 ? "Rude" : "Tobbin", 0)->GetComponent<Engine::EventTrigger>()->Enabled());
    RunFor(1.0);
    EXPECT_EQ(dish->GetParent(), Character(c.dishOf)->FoodHolder());
    EXPECT_EQ(Anim(c.dishOf), Content::kEatChew);
    EXPECT_FALSE(TrayDish(whose, 0)->GetComponent<Engine::EventTrigger>()->Enabled());
    RunFor(0.25);
    EXPECT_TRUE(TrayDish(whose, 0)->GetComponent<Engine::EventTrigger>()->Enabled());
    EXPECT_FALSE(dish->ActiveSelf());
    EXPECT_EQ(Tray(whose)->GetComponent<FoodKhay>()->CheckFoodCount(), 2);
    (void)other;
}

INSTANTIATE_TEST_SUITE_P(Meal, FeedDrops,
                         ::testing::Values(FeedCase{"nowhere", 0, -1, -1, false},
                                           FeedCase{"to the wrong one", 0, 1, 1, false},
                                           FeedCase{"to its owner", 1, 1, -1, true},
                                           FeedCase{"on both areas: the wrong one first", 1, 2, 0, true}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace_if(
                                 n.begin(), n.end(),
                                 [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return n;
                         });

// Every dish but one per tray eaten, by drops straight onto the owners' mouths.
class MealEnd : public MealTest {
protected:
    void FeedAt(const char* who, int k, int character) {
        Node* dish = TrayDish(who, k);
        child()
            .DragFrom(Centre(dish))
            .To(Centre(Under(std::string(character == 0 ? "Tobbin" : "Rude") + "/Mouth")));
    }
    void ToLastDishes() {
        ToFeeding();
        for (int k = 0; k < 2; ++k) {
            FeedAt("Tobbin", k, 0);
            FeedAt("Rude", k, 1);
            RunFor(1.3);
        }
    }
};

TEST_F(MealEnd, TheLastTwoDishesFedTogetherEndTheMealOnce) {
    ToLastDishes();
    RunFor(2);
    sounds.clear();
    FeedAt("Tobbin", 2, 0);
    FeedAt("Rude", 2, 1);
    ASSERT_TRUE(RunUntil([&] { return meal->Finished(); }, 4));
    RunFor(0.5);
    EXPECT_EQ(Heard("Finishi"), 1);
    EXPECT_EQ(Anim(0), Content::kEatFull);
    EXPECT_EQ(Anim(1), Content::kEatFull);
    EXPECT_EQ(DiningGameManager::lastStep, "feed");
    // The sticker's turn comes once, a second after the full look.
    RunFor(1);
    EXPECT_EQ(DiningGameManager::lastStep, "receive_reward");
    EXPECT_EQ(Heard("Finishi"), 1);
}

TEST_F(MealEnd, AfterAFeedTheHandComesBackAfterFiveSecondsFromATrayWithDishes) {
    ToFeeding();
    auto* tutorial = Veko::Tutorial::TutorialManager::Instance();
    ASSERT_TRUE(RunUntil([&] { return tutorial->Showing() != nullptr; }, 1));  // at once when feeding opens
    // Tobbin's tray emptied: a pointer drawn at it is moved to the tray that still has dishes.
    double released = 0;
    for (int k = 0; k < 3; ++k) {
        FeedAt("Tobbin", k, 0);
        released = Now();
        RunFor(1.3);
    }
    // Armed 1.2 s after the drop, shown 5 s later.
    ASSERT_TRUE(RunUntil([&] { return tutorial->Showing() != nullptr; }, 8));
    EXPECT_NEAR(Now() - released, 1.2 + 5.0, 0.15);
    const auto* shown = tutorial->Showing();
    const Vec3 rude = Tray("Rude")->Position() + Vec3{0, 0.5f, 0};
    EXPECT_NEAR(Vec3::Distance(shown->startPos, rude), 0, 1e-3f);
    EXPECT_NEAR(Vec3::Distance(shown->endPos, Under("Rude/Mouth")->Position()), 0, 1e-3f);
}

// The meal's node going away ends its own motions only.
TEST_F(MealTest, DestroyingTheMealLeavesOtherMotionsRunning) {
    RunFor(0.3);  // the hand is coming in
    Node* other = Node::Create("Elsewhere");
    Engine::NodeTweens::MoveX(other, 5, 2);
    Engine::Ref<Node> hand = meal->handRect.Get();
    Engine::Destroy(meal->GetNode());
    RunFor(0.5);
    EXPECT_FALSE(hand);
    EXPECT_GT(other->LocalPosition().x, 0.5f);
    EXPECT_LT(other->LocalPosition().x, 5);
}

}  // namespace
