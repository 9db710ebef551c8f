// The meal at the table, on its demo scene: where aprons and dishes go when they are let go (the right
// owner, the wrong one, both areas at once, nowhere), the choosing close-up's drops, the trays' locks
// while a dish is on its way, the end of the meal, and the hand coming back after a feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/DiningMealCharacters.h"
#include "content/DiningMealScene.h"
#include "engine/core/Node.h"
#include "engine/tween/NodeTweens.h"
#include "game/audio/AudioPlayer.h"
#include "game/autoplay/Player.h"
#include "game/minigames/dining/DiningGameManager.h"
#include "game/minigames/dining/FoodFeedState.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/support/TestWorld.h"

namespace {

using Autoplay::Child;
using Autoplay::InputDriver;
using Engine::Node;
using Engine::Vec3;

// Notes, frame by frame, each sound that starts.
class SoundProbe : public Engine::Component {
public:
    std::vector<std::string>* sounds = nullptr;

protected:
    void Update() override {
        auto* player = Veko::Audio::AudioPlayer::Instance();
        if (player == nullptr || sounds == nullptr) return;
        std::map<const void*, std::string> now;
        for (const auto& a : player->listCurrentSound) {
            if (!a || !a->Source() || !a->Source()->IsPlaying()) continue;
            now[a.get()] = a->NameClip();
            auto it = playing_.find(a.get());
            if (it == playing_.end() || it->second != a->NameClip()) sounds->push_back(a->NameClip());
        }
        playing_ = std::move(now);
    }

private:
    std::map<const void*, std::string> playing_;
};

class MealTest : public Testing::TestWorld {
protected:
    MealTest() {
        Content::RegisterAll(world());
        world().LoadScene(Content::kDiningMealScene);
        RunFrames(2);
        meal = world().FindObjectOfType<FoodFeedState>();
        Node::Create("Probe")->AddComponent<SoundProbe>()->sounds = &sounds;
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

}  // namespace
