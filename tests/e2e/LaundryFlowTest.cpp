// The laundry from launch, played by its play script as a child would (the tap, each garment, the soap
// and the brush, the change of water, the wringing, the washing line), checked as a child and an analyst
// would see it: the markers at every change, the events, the saved sticker; and the ways out of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/MiniGames.h"
#include "content/Shell.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/GAManager.h"
#include "game/autoplay/Player.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/MyLocalData.h"
#include "game/minigames/laundry/DryState.h"
#include "game/minigames/laundry/RubState.h"
#include "game/minigames/laundry/WashClothesController.h"
#include "game/shell/GameData.h"
#include "game/shell/InGamePanel.h"
#include "game/toolkit/ScratchManager.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {

// Notes the laundry's markers each time they change, and lets a test act at a given pair.
class MarkerWatch : public Component {
public:
    std::vector<std::string> seen;
    std::function<void(const std::string&)> onChange;
    std::function<void()> eachFrame;
    bool flewIn = false;

protected:
    void LateUpdate() override {
        if (eachFrame) eachFrame();
        const std::string now = WashClothesController::lastStep + "/" + WashClothesController::progress;
        if (seen.empty() || seen.back() != now) {
            seen.push_back(now);
            if (onChange) onChange(now);
        }
        for (Scene* scene : World::Current()->LoadedScenes()) {
            for (Node* root : scene->Roots()) {
                if (root->name != "RewardCanvas") continue;
                if (Node* jump = root->Find("Jump"); jump && jump->ActiveInHierarchy()) flewIn = true;
            }
        }
    }
};

class LaundryFlow : public Testing::TestWorld {
protected:
    void SetUp() override {
        GAManager::SetService(analytics);
        Content::RegisterAll(world());
        world().LoadScene(Content::kFirstScene);
    }
    void TearDown() override { GAManager::SetService(nullptr); }

    // Opens the laundry from launch and starts watching its markers (from its first one on).
    WashClothesController* Open() {
        if (!Content::OpenMiniGame(player, MiniGameName::WashingMiniGame)) {
            ADD_FAILURE() << player.Failure();
            return nullptr;
        }
        auto* panel =
            dynamic_cast<WashClothesController*>(Content::OpenPanel(child(), MiniGameName::WashingMiniGame));
        watch = Node::Create("MarkerWatch")->AddComponent<MarkerWatch>();
        return panel;
    }
    // The same on a screen of `width` x `height` pixels (the fixture gives the default size back).
    WashClothesController* OpenAt(int width, int height) {
        Engine::Screen::SetSize(width, height);
        return Open();
    }
    bool Play() { return Autoplay::PlayScripts::Of(MiniGameName::WashingMiniGame)(player); }

    std::vector<std::string> Names() const { return analytics->Names(); }
    std::vector<Testing::RecordedEvent> Ends() const {
        std::vector<Testing::RecordedEvent> out;
        for (const auto& e : analytics->events) {
            if (e.name == "level_end") out.push_back(e);
        }
        return out;
    }
    static std::vector<std::string> Values(const Testing::RecordedEvent& e) {
        std::vector<std::string> out;
        for (const auto& p : e.parameters) out.push_back(p.second);
        return out;
    }
    std::vector<int> OwnedOnDisk() const {
        return Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
            .listStickerOwner;
    }
    bool RewardShown() {
        Node* n = child().Find("RewardCanvas/Reward");
        return n != nullptr && n->ActiveInHierarchy();
    }

    std::shared_ptr<Testing::RecordingAnalytics> analytics = std::make_shared<Testing::RecordingAnalytics>();
    Autoplay::Player player{world(), input(), child()};
    MarkerWatch* watch = nullptr;
    Testing::ScreenRestorer restoreScreen;
};

TEST_F(LaundryFlow, AChildWashesRinsesWringsAndHangsEverythingAndWinsTheSticker) {
    const std::vector<int> before = OwnedOnDisk();
    ASSERT_NE(Open(), nullptr);
    // The idle time before each hand of the change of water: short for the first garment only.
    std::vector<float> delays;
    bool showing = false;
    watch->eachFrame = [&] {
        auto* tutorial = Veko::Tutorial::TutorialManager::Instance();
        const bool now = tutorial->Showing() != nullptr;
        if (now && !showing && WashClothesController::lastStep == "put_in_new_basin")
            delays.push_back(tutorial->Setting()->DelayStartTime());
        showing = now;
    };
    ASSERT_TRUE(Play()) << player.Failure();
    EXPECT_EQ(watch->seen,
              (std::vector<std::string>{"rinse_water/0", "put_in_basin/0", "pour_detergent/15",
                                        "pour_detergent/30", "pour_detergent/15", "pour_detergent/30",
                                        "pour_detergent/15", "put_in_new_basin/45", "wring_clothes/60",
                                        "air-dry/75", "receive_reward/90", "receive_reward/100"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"button_click_play", "level_start", "level_end"}));
    ASSERT_EQ(analytics->events.size(), 3u);
    EXPECT_EQ(Values(analytics->events[1]), std::vector<std::string>{"laundry"});
    std::vector<std::string> end = Values(analytics->events[2]);
    ASSERT_EQ(end.size(), 6u);
    EXPECT_GT(std::stoi(end[3]), 40);  // the play clock, in seconds
    end[3] = "duration";
    EXPECT_EQ(end, (std::vector<std::string>{"laundry", "receive_reward", "100", "duration", "0", "win"}));
    const std::vector<int> after = OwnedOnDisk();
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(watch->flewIn);
    EXPECT_TRUE(
        FindObjectOfType<InGamePanel>()->listComplete[static_cast<size_t>(MiniGameName::WashingMiniGame)]);
    EXPECT_EQ(player.Shots(), (std::vector<std::string>{"open", "half-soaped", "wash", "change-water",
                                                        "wringing", "sun", "reward", "menu"}));
    EXPECT_EQ(delays, (std::vector<float>{0.5f, 3, 3}));
}

// On a 4:3 tablet the floor and the grass reach the screen's bottom, and the hand's circle on the tap,
// and everything after it, plays as on a wide screen.
TEST_F(LaundryFlow, OnA4By3ScreenTheGroundReachesTheBottomAndTheLaundryPlaysToItsSticker) {
    WashClothesController* panel = OpenAt(1024, 768);
    ASSERT_NE(panel, nullptr);
    const float bottom = Engine::Camera::ScreenToWorld({0, 0}).y;
    for (const char* ground : {"WashScreen/Floor", "DryScreen/Grass"}) {
        Node* n = panel->GetNode()->Find(ground);
        ASSERT_NE(n, nullptr) << ground;
        EXPECT_LE(Engine::RectTransform::Of(n)->WorldRect().y, bottom) << ground;
    }
    ASSERT_TRUE(Play()) << player.Failure();
    EXPECT_EQ(WashClothesController::lastStep + "/" + WashClothesController::progress, "receive_reward/100");
}

// Once the water has run, the tap goes away past the left edge, on a 21:9 screen too, rather than hang
// over the quit button.
TEST_F(LaundryFlow, OnA21By9ScreenTheTapGoesOffTheScreenAfterTheWater) {
    WashClothesController* panel = OpenAt(2520, 1080);
    ASSERT_NE(panel, nullptr);
    Node* tap = panel->GetNode()->Find("WashScreen/Tap");
    ASSERT_NE(tap, nullptr);
    ASSERT_TRUE(child().FollowHint(15)) << child().LastHint();
    ASSERT_TRUE(child().WaitUntil([] { return WashClothesController::lastStep == "put_in_basin"; }, 15));
    EXPECT_LT(Engine::RectTransform::Of(tap)->WorldRect().XMax(), Engine::Camera::ScreenToWorld({0, 0}).x);
}

// On a 21:9 screen each screen shows nothing of what waits beside it: at the washing, neither the
// drying screen, the drying basket nor the grown-up's hands; once the drying screen has slid in, nothing of
// the washing screen (its basket draws above the drying screen).
TEST_F(LaundryFlow, OnA21By9ScreenNeitherScreenShowsWhatWaitsBesideIt) {
    WashClothesController* panel = OpenAt(2520, 1080);
    ASSERT_NE(panel, nullptr);
    const float left = Engine::Camera::ScreenToWorld({0, 0}).x;
    const float right = Engine::Camera::ScreenToWorld({2520, 0}).x;
    auto leftmost = [](Node* n) {
        float x = 1e9f;
        for (Engine::Image* image : n->GetComponentsInChildren<Engine::Image>(true))
            x = std::min(x, Engine::RectTransform::Of(image->GetNode())->WorldRect().x);
        return x;
    };
    for (const char* beside :
         {"DryScreen", "WashScreen/Basket", "WashScreen/Outside/Hand", "WashScreen/Outside/CloseUp/Hand"}) {
        Node* n = panel->GetNode()->Find(beside);
        ASSERT_NE(n, nullptr) << beside;
        EXPECT_GT(leftmost(n), right) << beside;
    }
    Node* basket = panel->GetNode()->Find("WashScreen/Basket");
    ASSERT_NE(basket, nullptr);
    float basketRight = -1e9f;
    watch->eachFrame = [&] {
        if (WashClothesController::lastStep == "air-dry")
            basketRight = Engine::RectTransform::Of(basket)->WorldRect().XMax();
    };
    ASSERT_TRUE(Play()) << player.Failure();
    ASSERT_GT(basketRight, -1e9f);  // the drying was reached and seen
    EXPECT_LT(basketRight, left);
}

// A child who owns the whole album still finishes the laundry: the win goes straight back to the menu.
TEST_F(LaundryFlow, WithEveryStickerOwnedTheWinShowsNoStickerAndReturnsToTheMenu) {
    auto* store = Veko::BinaryData::MyLocalData::Instance();
    ASSERT_NE(store, nullptr);
    const auto catalogue = static_cast<size_t>(Content::kStickerCount);
    std::vector<int>& owned = store->LocalData().listStickerOwner;
    owned.clear();
    for (size_t i = 0; i < catalogue; ++i) owned.push_back(static_cast<int>(i));
    ASSERT_NE(Open(), nullptr);
    bool overlay = false;
    watch->eachFrame = [&] { overlay = overlay || RewardShown(); };
    ASSERT_TRUE(Play()) << player.Failure();
    EXPECT_FALSE(overlay);
    EXPECT_EQ(store->LocalData().listStickerOwner.size(), catalogue);
    ASSERT_EQ(Ends().size(), 1u);
    EXPECT_EQ(Values(Ends()[0]).back(), "win");
    EXPECT_EQ(player.Shots().back(), "menu");
}

TEST_F(LaundryFlow, WithoutItsDataTheLaundryLogsAndGoesBackWithoutStarting) {
    ASSERT_TRUE(child().WaitUntil([&] { return child().Find("PanelHoldler") != nullptr; }));
    child().Find("PanelHoldler/WashClothesController")->GetComponentInChildren<LoadData>(true)->namePath =
        "MiniGames/Missing";
    EXPECT_FALSE(Content::OpenMiniGame(player, MiniGameName::WashingMiniGame));
    ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }));
    EXPECT_EQ(log.Count(LogLevel::Error, "its data did not load"), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"button_click_play"});
}

TEST_F(LaundryFlow, LeavingWhileSoapingStopsTheScratchSurface) {
    WashClothesController* panel = Open();
    ASSERT_NE(panel, nullptr);
    Ref<WashClothesController> live = panel;
    watch->eachFrame = [live] {
        auto* rub = FindObjectOfType<RubState>();
        if (live && rub && rub->IsSoaping() && !live->VisitOver()) live->quitBtn->OnQuitAction();
    };
    EXPECT_FALSE(Play());
    RunFor(3);
    ASSERT_EQ(WashClothesController::Instance(), nullptr);
    EXPECT_EQ(Ends().size(), 1u);
    EXPECT_FALSE(ScratchManager::Instance()->canScratch);
}

struct QuitPoint {
    const char* at;     // the markers at which the child taps quit
    const char* point;  // what is on screen then
};

class LaundryQuit : public LaundryFlow, public ::testing::WithParamInterface<QuitPoint> {};

TEST_P(LaundryQuit, QuittingEndsTheLevelOnceWithThatPointsMarkers) {
    WashClothesController* panel = Open();
    ASSERT_NE(panel, nullptr);
    Ref<WashClothesController> live = panel;
    const std::string at = GetParam().at;
    watch->onChange = [live, at](const std::string& now) {
        if (now == at && live && live->quitBtn) live->quitBtn->OnQuitAction();
    };
    EXPECT_FALSE(Play());  // the script stops where the panel went
    RunFor(3);
    const auto ends = Ends();
    ASSERT_EQ(ends.size(), 1u);
    const std::vector<std::string> end = Values(ends[0]);
    EXPECT_EQ(end[1] + "/" + end[2], at);
    EXPECT_EQ(end[5], "back");
    EXPECT_TRUE(Content::MenuReachable(child()));
    EXPECT_EQ(WashClothesController::Instance(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EachPoint, LaundryQuit,
                         ::testing::Values(QuitPoint{"rinse_water/0", "Start"},
                                           QuitPoint{"pour_detergent/15", "FirstCloseUp"},
                                           QuitPoint{"pour_detergent/30", "SecondGarment"},
                                           QuitPoint{"put_in_new_basin/45", "ChangeOfWater"},
                                           QuitPoint{"wring_clothes/60", "Wringing"},
                                           QuitPoint{"air-dry/75", "Drying"}),
                         [](const auto& info) { return std::string(info.param.point); });

TEST_F(LaundryFlow, QuittingTheAppDuringTheRewardEndsTheLevelWithQuit) {
    WashClothesController* panel = Open();
    ASSERT_NE(panel, nullptr);
    bool quit = false;
    watch->onChange = [&](const std::string& now) {
        if (now == "receive_reward/90" && !quit) {
            quit = true;
            world().Quit();
        }
    };
    Play();
    ASSERT_TRUE(quit);
    const auto ends = Ends();
    ASSERT_FALSE(ends.empty());
    const std::vector<std::string> end = Values(ends[0]);
    EXPECT_EQ(end[1] + "/" + end[2] + "/" + end[5], "receive_reward/90/quit");
}

TEST_F(LaundryFlow, AQuitJustBeforeTheRewardGivesNoStickerAndNoWin) {
    const std::vector<int> before = OwnedOnDisk();
    WashClothesController* panel = Open();
    ASSERT_NE(panel, nullptr);
    Ref<WashClothesController> live = panel;
    // 0.9 s after the sun has come to rest: the reward is 0.1 s away.
    double sunRest = -1;
    bool quit = false;
    watch->eachFrame = [&] {
        if (quit || !live || !live->dryState || !live->dryState->sunAnim) return;
        auto& sun = live->dryState->sunAnim->controller;
        if (sunRest < 0 && sun && sun->CurrentAnim() == "idle") sunRest = Now();
        if (sunRest >= 0 && Now() - sunRest >= 0.9 - 1e-6) {
            quit = true;
            live->quitBtn->OnQuitAction();
        }
    };
    Play();
    RunFor(4);
    ASSERT_TRUE(quit);
    const auto ends = Ends();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(Values(ends[0])[5], "back");
    EXPECT_EQ(Values(ends[0])[1], "air-dry");
    EXPECT_FALSE(RewardShown());
    EXPECT_EQ(OwnedOnDisk(), before);
    EXPECT_FALSE(
        FindObjectOfType<InGamePanel>()->listComplete[static_cast<size_t>(MiniGameName::WashingMiniGame)]);
}

}  // namespace

// After a won bath the hand comes the moment the next game opens, while its curtain still opens: a child
// who has just won the bath still plays the laundry from the menu to its sticker.
TEST_F(LaundryFlow, AfterAWonBathTheLaundryPlaysToItsSticker) {
    ASSERT_TRUE(Content::OpenMiniGame(player, MiniGameName::BathMiniGame)) << player.Failure();
    ASSERT_TRUE(Autoplay::PlayScripts::Of(MiniGameName::BathMiniGame)(player)) << player.Failure();
    ASSERT_TRUE(RunUntil([&] { return Content::MenuReachable(child()); }, 10));
    child().Tap("Screens/Menu/ItemLaundry");
    ASSERT_TRUE(
        RunUntil([&] { return Content::OpenPanel(child(), MiniGameName::WashingMiniGame) != nullptr; }, 10));
    ASSERT_TRUE(Play()) << player.Failure();
    ASSERT_EQ(Ends().size(), 2u);
    EXPECT_EQ(Values(Ends()[0]).front(), "bath");
    EXPECT_EQ(Values(Ends()[1]).front(), "laundry");
    EXPECT_EQ(Values(Ends()[1]).back(), "win");
}
