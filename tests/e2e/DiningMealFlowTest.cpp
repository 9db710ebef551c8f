// The whole dining visit as a child plays it, from launch through the sink and the meal to the sticker
// and the menu: the markers at each step, every dish in its owner's mouth, the events one by one, the
// sticker kept. Also a quit at each step of the meal, a quit just before the sticker is due, and a dish
// row too short for the shelf.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/Dining.h"
#include "content/DiningMealScene.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/GAManager.h"
#include "game/autoplay/Player.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/MyLocalData.h"
#include "game/minigames/dining/DiningGameManager.h"
#include "game/minigames/dining/FoodFeedState.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Autoplay::InputDriver;

namespace {

// Notes, once per frame, each new (lastStep, progress) pair with whether the sticker shows, and which
// dish reached which mouth.
class MealProbe : public Component {
public:
    std::vector<std::string>* markers = nullptr;
    std::vector<std::string>* fed = nullptr;  // "<dish's owner> -> <mouth's owner>", once per dish

protected:
    void Update() override {
        Node* reward = Find("RewardCanvas/Reward");
        const bool sticker = reward != nullptr && reward->ActiveInHierarchy();
        const std::string m =
            DiningGameManager::lastStep + "/" + DiningGameManager::progress + (sticker ? " (sticker)" : "");
        if (markers->empty() || markers->back() != m) markers->push_back(m);
        for (FeedCharacter* c : World::Current()->FindObjectsOfType<FeedCharacter>()) {
            Node* mouth = c->FoodHolder();
            for (size_t i = 0; mouth != nullptr && i < mouth->ChildCount(); ++i) {
                auto* dish = mouth->GetChild(i)->GetComponent<FoodFeedItems>();
                if (dish == nullptr ||
                    std::find(seen_.begin(), seen_.end(), dish->GetInstanceID()) != seen_.end())
                    continue;
                seen_.push_back(dish->GetInstanceID());
                fed->push_back(Who(dish->OwnerName()) + " -> " + Who(c->NameChar()));
            }
        }
    }

private:
    static Node* Find(const std::string& path) {
        for (Scene* scene : World::Current()->LoadedScenes()) {
            for (Node* root : scene->Roots()) {
                if (root->name == "RewardCanvas") return root->Find(path.substr(path.find('/') + 1));
            }
        }
        return nullptr;
    }
    static std::string Who(CharacterEnum c) { return c == CharacterEnum::Tobbin ? "Tobbin" : "Rude"; }
    std::vector<uint64_t> seen_;
};

class DiningMealFlow : public Testing::TestWorld {
protected:
    void SetUp() override {
        GAManager::SetService(analytics);
        Content::RegisterAll(world());
        world().LoadScene(Content::kFirstScene);
    }
    void TearDown() override { GAManager::SetService(nullptr); }

    DiningGameManager* Open() {
        if (Content::MenuReachable(child())) {
            child().Tap("Screens/Menu/ItemDining");
        } else if (!Content::OpenMiniGame(player, MiniGameName::DiningMiniGame)) {
            ADD_FAILURE() << player.Failure();
            return nullptr;
        }
        DiningGameManager* game = nullptr;
        child().WaitUntil([&] {
            game =
                dynamic_cast<DiningGameManager*>(Content::OpenPanel(child(), MiniGameName::DiningMiniGame));
            return game != nullptr;
        });
        if (!probe_) {
            probe_ = Node::Create("DiningProbe")->AddComponent<MealProbe>();
            probe_->markers = &markers;
            probe_->fed = &fed;
        }
        return game;
    }
    // Straight to the meal: the sink's end is reported as its phase reports it, then the curtain opens.
    FoodFeedState* ToMeal(DiningGameManager* game) {
        Ref<Node> meal = game->foodFeedState->GetNode();
        child().Wait(1);
        game->OnFinishCleaning();
        EXPECT_TRUE(child().WaitUntil([&] { return meal && meal->ActiveInHierarchy(); }, 10));
        child().Wait(1);  // the curtain opens
        return game->foodFeedState.Get();
    }
    void TapQuit(DiningGameManager* game) { child().TapAt(InputDriver::CentreOf(game->quitBtn->GetNode())); }
    std::vector<const Testing::RecordedEvent*> Named(const std::string& name) const {
        return analytics->Named(name);
    }
    static std::vector<std::string> Values(const Testing::RecordedEvent& e) {
        return Testing::RecordingAnalytics::Values(e);
    }
    size_t Stickers() const {
        return Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
            .listStickerOwner.size();
    }
    bool RewardShown() {
        Node* n = child().Find("RewardCanvas/Reward");
        return n != nullptr && n->ActiveInHierarchy();
    }

    std::shared_ptr<Testing::RecordingAnalytics> analytics = std::make_shared<Testing::RecordingAnalytics>();
    Autoplay::Player player{world(), input(), child()};
    std::vector<std::string> markers, fed;
    Ref<MealProbe> probe_;
};

TEST_F(DiningMealFlow, TheWholeVisitFromTheMenuToTheStickerByTheScript) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Autoplay::PlayScripts::Of(MiniGameName::DiningMiniGame)(player)) << player.Failure();
    EXPECT_TRUE(Content::MenuReachable(child()));
    EXPECT_EQ(Content::OpenPanel(child(), MiniGameName::DiningMiniGame), nullptr);

    // Each step's markers in turn; the reward's while the sticker shows.
    const std::vector<std::string> steps = {"wash_hand/0", "wear_apron/20", "gastronomic/40", "feed/60",
                                            "receive_reward/80 (sticker)"};
    std::vector<std::string> seen;
    for (const auto& m : markers) {
        if (std::find(steps.begin(), steps.end(), m) != steps.end() && (seen.empty() || seen.back() != m))
            seen.push_back(m);
    }
    EXPECT_EQ(seen, steps) << ::testing::PrintToString(markers);
    // Every dish in its owner's mouth.
    std::sort(fed.begin(), fed.end());
    EXPECT_EQ(fed, (std::vector<std::string>{"Rude -> Rude", "Rude -> Rude", "Rude -> Rude",
                                             "Tobbin -> Tobbin", "Tobbin -> Tobbin", "Tobbin -> Tobbin"}));

    ASSERT_EQ(analytics->events.size(), 3u) << ::testing::PrintToString(analytics->Names());
    EXPECT_EQ(analytics->events[0].name, "button_click_play");
    EXPECT_EQ(analytics->events[1].name, "level_start");
    EXPECT_EQ(Values(analytics->events[1]), (std::vector<std::string>{"eat"}));
    EXPECT_EQ(analytics->events[2].name, "level_end");
    std::vector<std::string> end = Values(analytics->events[2]);
    ASSERT_EQ(end.size(), 6u);
    EXPECT_FALSE(end[3].empty());
    EXPECT_TRUE(std::all_of(end[3].begin(), end[3].end(), [](char c) { return c >= '0' && c <= '9'; }))
        << end[3];
    end[3] = "seconds";
    EXPECT_EQ(end, (std::vector<std::string>{"eat", "receive_reward", "100", "seconds", "0", "win"}));
    EXPECT_EQ(Stickers(), 1u);
}

// From 4:3 to 21:9 the grown-up's hand and the shelf wait beyond the screen's right edge, and the hand
// held out with an apron shows its sleeve running on off that edge, not ending in the air.
TEST_F(DiningMealFlow, TheHandAndTheShelfComeFromBeyondTheRightEdgeOfEveryShape) {
    struct Shape {
        int width, height;
    };
    Testing::ScreenRestorer restore;
    for (const Shape shape : {Shape{1024, 768}, Shape{1280, 720}, Shape{1680, 720}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Screen::SetSize(shape.width, shape.height);
        DiningGameManager* game = Open();
        ASSERT_NE(game, nullptr);
        FoodFeedState* meal = ToMeal(game);
        ASSERT_NE(meal, nullptr);
        const float edge = Camera::ScreenToWorld({static_cast<float>(shape.width), 0}).x;
        auto rectOf = [&](const char* path) {
            Node* n = meal->GetNode()->Find(path);
            EXPECT_NE(n, nullptr) << path;
            return n != nullptr ? RectTransform::Of(n)->WorldRect() : Rect{};
        };
        EXPECT_GT(rectOf("FoodChooseState/RightEdge/Shelf").x, edge);
        child().Wait(1.1);  // the hand is in
        EXPECT_LT(rectOf("HandEdge/Hand").x, edge);
        float reach = 0;  // the right end of the arm: the hand's pictures but the aprons it holds
        Node* hand = meal->GetNode()->Find("HandEdge/Hand");
        for (Image* picture : hand->GetComponentsInChildren<Image>()) {
            if (!picture->GetNode()->IsChildOf(hand->Find("ApronSeat")))
                reach = std::max(reach, RectTransform::Of(picture->GetNode())->WorldRect().XMax());
        }
        EXPECT_GT(reach, edge);
        ASSERT_TRUE(Content::PlayAprons(player)) << player.Failure();
        EXPECT_GT(rectOf("HandEdge/Hand").x, edge);  // gone again
        TapQuit(game);
        ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 10));
    }
}

// A quit at each step of the meal: one "back" with that step's markers, then the menu.
TEST_F(DiningMealFlow, AQuitAtEachStepOfTheMealSendsOneBackWithItsMarkers) {
    struct Case {
        const char* name;
        int played;  // steps played first: 0 none, 1 the aprons, 2 and the choosing
        const char* marker;
    };
    for (const Case& c : {Case{"the aprons", 0, "wear_apron/20"}, Case{"the choosing", 1, "gastronomic/40"},
                          Case{"the feeding", 2, "feed/60"}}) {
        SCOPED_TRACE(c.name);
        DiningGameManager* game = Open();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(ToMeal(game), nullptr);
        if (c.played >= 1) {
            ASSERT_TRUE(Content::PlayAprons(player)) << player.Failure();
        }
        if (c.played >= 2) {
            ASSERT_TRUE(Content::PlayChoosing(player)) << player.Failure();
        }
        const std::string marker = c.marker;
        ASSERT_TRUE(child().WaitUntil(
            [&] { return DiningGameManager::lastStep + "/" + DiningGameManager::progress == marker; }, 10));
        child().Wait(1);
        analytics->events.clear();
        TapQuit(game);
        ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 10));
        const auto ends = Named("level_end");
        ASSERT_EQ(ends.size(), 1u);
        const std::vector<std::string> end = Values(*ends[0]);
        EXPECT_EQ(end[1] + "/" + end[2], c.marker);
        EXPECT_EQ(end[5], "back");
    }
}

// The end guard: a quit 0.1 s before the sticker is due wins the race.
TEST_F(DiningMealFlow, AQuitJustBeforeTheStickerIsDueGivesOneBackAndNoSticker) {
    DiningGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    FoodFeedState* meal = ToMeal(game);
    ASSERT_NE(meal, nullptr);
    Ref<FoodFeedState> alive = meal;
    ASSERT_TRUE(Content::PlayAprons(player)) << player.Failure();
    ASSERT_TRUE(Content::PlayChoosing(player)) << player.Failure();
    for (int i = 0; i < 12 && alive && !alive->Finished(); ++i) {
        ASSERT_TRUE(child().FollowHint(20)) << child().LastHint();
        child().WaitUntil([&] { return !alive || alive->Finished(); }, 3);
    }
    ASSERT_TRUE(alive && alive->Finished());
    // The sticker is due FoodFeedState::kFullDelay after the full look (one frame later by the delay).
    child().Wait(FoodFeedState::kFullDelay - 0.1);
    analytics->events.clear();
    TapQuit(game);
    ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 10));
    child().Wait(2);
    const auto ends = Named("level_end");
    ASSERT_EQ(ends.size(), 1u);
    const std::vector<std::string> end = Values(*ends[0]);
    EXPECT_EQ(end[1] + "/" + end[2], "feed/60");
    EXPECT_EQ(end[5], "back");
    EXPECT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(Stickers(), 0u);
    EXPECT_FALSE(RewardShown());
}

// A dish row shorter than the shelf counts as no data: back to the menu without a start.
TEST_F(DiningMealFlow, ARowOfTwoDishesLeadsBackToTheMenu) {
    Engine::AssetLoader::Register(Content::kDiningKey, [] {
        auto data = Content::MakeFoodData();
        data->listFood2.pop_back();
        return data;
    });
    auto reachable = [&](const char* path) {
        Node* n = child().Find(path);
        return n != nullptr && child().Reachable(n);
    };
    ASSERT_TRUE(child().WaitUntil([&] { return reachable("Screens/Intro/PlayButton"); }, 15));
    child().Tap("Screens/Intro/PlayButton");
    ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 15));
    analytics->events.clear();
    child().Tap("Screens/Menu/ItemDining");
    child().Wait(3);
    ASSERT_TRUE(child().WaitUntil(
        [&] {
            return Content::MenuReachable(child()) &&
                   Content::OpenPanel(child(), MiniGameName::DiningMiniGame) == nullptr;
        },
        15));
    EXPECT_TRUE(Named("level_start").empty());
    EXPECT_TRUE(world().FindObjectsOfType<FoodFeedState>().empty());
}

}  // namespace
