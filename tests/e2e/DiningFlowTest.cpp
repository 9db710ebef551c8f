// The dining's sink played from the menu: the child's script through both characters to the meal and
// the quit, with the voices, sounds, markers and events on the way; the winning order; what the switch
// to the meal must leave alone (the curtain's fade); a quit racing the end of the sink or the end of the
// meal; a visit without its data; and no panel left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/Dining.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/GAManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/autoplay/Player.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/MyLocalData.h"
#include "game/minigames/dining/DiningGameManager.h"
#include "game/shell/InGamePanel.h"
#include "game/shell/SpashScreen.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestWorld.h"
#include "tests/support/VisitWatch.h"

using namespace Engine;
using Autoplay::InputDriver;

namespace {

// The meal as a test sees it: when and how often it was started. It takes over the scene's meal.
class MealProbe : public FoodFeedState {
public:
    std::shared_ptr<std::vector<double>> inits = std::make_shared<std::vector<double>>();
    void TakeOver(const FoodFeedState& scene) {
        handRect = scene.handRect;
        apornItems = scene.apornItems;
        feedCharacters = scene.feedCharacters;
        foodKhays = scene.foodKhays;
        foodChooseState = scene.foodChooseState;
    }
    void OnInit() override {
        inits->push_back(World::Current()->Clock().time);
        FoodFeedState::OnInit();
    }
};

// The default curtain's picture, frame by frame, while its theme is up.
class CurtainWatch : public Component {
public:
    std::shared_ptr<std::vector<float>> alphas = std::make_shared<std::vector<float>>();

protected:
    void Update() override {
        auto* theme = dynamic_cast<SpashDefaultTheme*>(SpashScreen::Instance()->listTheme[0].Get());
        if (theme != nullptr && theme->GetNode()->ActiveSelf() && theme->image)
            alphas->push_back(theme->image->color.a);
    }
};

class Dining : public Testing::TestWorld {
protected:
    void SetUp() override {
        GAManager::SetService(analytics);
        Content::RegisterAll(world());
        world().LoadScene(Content::kFirstScene);
    }
    void TearDown() override { GAManager::SetService(nullptr); }

    // From launch, as a child opens the dining, with the probes planted.
    DiningGameManager* Open() {
        if (!Content::OpenMiniGame(player, MiniGameName::DiningMiniGame)) {
            ADD_FAILURE() << player.Failure();
            return nullptr;
        }
        auto* game =
            dynamic_cast<DiningGameManager*>(Content::OpenPanel(child(), MiniGameName::DiningMiniGame));
        if (game == nullptr) return nullptr;
        auto* probe = Node::Create("DiningProbe")->AddComponent<Testing::SoundLog>();
        probe->markers = &markers;
        probe->sounds = &sounds;
        probe->marker = [] { return DiningGameManager::lastStep + "/" + DiningGameManager::progress; };
        FoodFeedState* scene = game->foodFeedState.Get();
        auto* meal = scene->GetNode()->AddComponent<MealProbe>();
        meal->TakeOver(*scene);
        Engine::Destroy(scene);
        mealInits = meal->inits;
        game->foodFeedState = meal;
        return game;
    }
    static bool Curtain() { return Testing::CurtainShown(); }
    bool RewardShown() {
        Node* n = child().Find("RewardCanvas/Reward");
        return n != nullptr && n->ActiveInHierarchy();
    }
    std::vector<std::vector<std::string>> Ends() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& e : analytics->events) {
            if (e.name != "level_end") continue;
            out.emplace_back();
            for (const auto& p : e.parameters) out.back().push_back(p.second);
        }
        return out;
    }
    size_t Stickers() const {
        return Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
            .listStickerOwner.size();
    }
    void TapQuit(DiningGameManager* game) { child().TapAt(InputDriver::CentreOf(game->quitBtn->GetNode())); }
    // After the way back: no second curtain and nothing of the visit for `frames` frames.
    void ExpectQuietMenu(int frames = 180) {
        for (int frame = 0; frame < frames; ++frame) {
            Step();
            ASSERT_FALSE(Curtain());
            ASSERT_FALSE(RewardShown());
        }
    }

    std::shared_ptr<Testing::RecordingAnalytics> analytics = std::make_shared<Testing::RecordingAnalytics>();
    Autoplay::Player player{world(), input(), child()};
    std::vector<std::string> markers, sounds;
    std::shared_ptr<std::vector<double>> mealInits;
};

TEST_F(Dining, TheScriptWashesBothPairsOfHandsThenFeedsTheMealToTheSticker) {
    DiningGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    Ref<DiningGameManager> alive = game;
    EXPECT_EQ(DiningGameManager::Instance(), game);
    const auto& music = Veko::Audio::AudioPlayer::Instance()->listCurrentMusic;
    EXPECT_TRUE(
        std::any_of(music.begin(), music.end(), [](const auto& a) { return a && a->NameClip() == "An"; }));

    ASSERT_TRUE(Autoplay::PlayScripts::Of(MiniGameName::DiningMiniGame)(player)) << player.Failure();
    EXPECT_EQ(player.Shots(),
              (std::vector<std::string>{"sink", "close-up", "lather", "rinse", "rude-close-up", "rude-rinse",
                                        "aprons-on", "trays-in", "course-1", "course-2", "course-3", "feed",
                                        "both-full", "reward", "menu"}));
    EXPECT_TRUE(Content::MenuReachable(child()));
    EXPECT_FALSE(alive);
    EXPECT_EQ(DiningGameManager::Instance(), nullptr);
    ASSERT_EQ(mealInits->size(), 1u);
    EXPECT_EQ(markers.front(), "wash_hand/0");

    // Tobbin first with his lines, then Rude with hers, each through the same steps.
    EXPECT_TRUE(
        Testing::InOrder(sounds, {"Eat_StartWashHandTB", "PopUp", "BoRun", "Dapbo", "FinishStep", "XaNuocVoi",
                                  "Hooray_Tobbin", "Blink", "Eat_StartWashHandRude", "PopUp", "BoRun",
                                  "Dapbo", "FinishStep", "XaNuocVoi", "Hooray_Rude", "Blink"}));
    EXPECT_TRUE(Testing::InOrder(sounds, {"ChaXaPhong"}));
    // At the sink, one cheer each (the meal's aprons bring their own).
    const auto meal = std::find(sounds.begin(), sounds.end(), "Eat_StartDining");
    EXPECT_EQ(std::count(sounds.begin(), meal, "Hooray_Tobbin"), 1);
    EXPECT_EQ(std::count(sounds.begin(), meal, "Hooray_Rude"), 1);

    std::vector<std::string> names;
    for (const auto& e : analytics->events) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"button_click_play", "level_start", "level_end"}));
    EXPECT_EQ(analytics->events[1].parameters.at(0).second, "eat");
    const auto ends = Ends();
    ASSERT_EQ(ends.size(), 1u);
    std::vector<std::string> end = ends[0];
    ASSERT_EQ(end.size(), 6u);
    EXPECT_GT(std::stoi(end[3]), 10);  // whole seconds of play
    EXPECT_EQ(end[3].find_first_not_of("0123456789"), std::string::npos);
    end[3] = "d";
    EXPECT_EQ(end, (std::vector<std::string>{"eat", "receive_reward", "100", "d", "0", "win"}));
}

// The sink's wall, and the close-up's dimming over it, reach past every edge of every tablet shape from
// 4:3 to 21:9, so no screen shows the bare background around the wall or a bright strip by the close-up.
TEST_F(Dining, TheSinksWallAndTheCloseUpsDimmingFillEveryShapeOfScreen) {
    Testing::ScreenRestorer restore;
    DiningGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    Node* wall = game->washState->GetNode()->Find("Wall");
    Node* dim = game->washState->GetNode()->Find("CloseUp/Holder/Dim");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(dim, nullptr);
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{1024, 768}, Shape{2048, 1536}, Shape{1280, 800}, Shape{1280, 720},
                              Shape{2340, 1080}, Shape{2520, 1080}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Screen::SetSize(shape.width, shape.height);
        RunFrames(2);
        const Rect shown = RectTransform::Of(wall)->WorldRect();
        const Rect screen = Testing::ScreenInWorld();
        EXPECT_TRUE(Testing::Covers(shown, screen));
        // The dimming, centred like the wall, at the size the close-up shows it (its holder at scale 1).
        const float unit = shown.width / RectTransform::Of(wall)->LocalRect().width;
        const Vec2 dimmed = RectTransform::Of(dim)->LocalRect().Size() * unit;
        EXPECT_GE(dimmed.x, screen.width);
        EXPECT_GE(dimmed.y, screen.height);
    }
}

TEST_F(Dining, EatingUpWinsOnceWithTheStickerSavedThenTheMenuAndNoBack) {
    DiningGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    analytics->events.clear();
    game->OnFinishEating();
    EXPECT_TRUE(game->blockImg->ActiveSelf());  // no touch from here on
    ASSERT_TRUE(child().WaitUntil([&] { return RewardShown(); }, 5));
    EXPECT_EQ(DiningGameManager::lastStep + "/" + DiningGameManager::progress, "receive_reward/80");
    EXPECT_TRUE(Ends().empty());
    game->OnFinishEating();  // a second end changes nothing
    TapQuit(game);           // nor does the quit button
    ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 20));
    ExpectQuietMenu(60);
    const auto ends = Ends();
    ASSERT_EQ(ends.size(), 1u);
    std::vector<std::string> end = ends[0];
    end[3] = "d";
    EXPECT_EQ(end, (std::vector<std::string>{"eat", "receive_reward", "100", "d", "0", "win"}));
    EXPECT_EQ(Stickers(), 1u);
    EXPECT_TRUE(
        FindObjectOfType<InGamePanel>()->listComplete[static_cast<size_t>(MiniGameName::DiningMiniGame)]);
    EXPECT_EQ(DiningGameManager::Instance(), nullptr);
}

TEST_F(Dining, TheSwitchToTheMealLeavesTheCurtainsFadeAlone) {
    DiningGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    game->OnFinishCleaning();
    game->OnFinishCleaning();  // one switch
    ASSERT_TRUE(child().WaitUntil([&] { return !mealInits->empty(); }, 10));
    const double started = mealInits->front();
    EXPECT_TRUE(game->foodFeedState->GetNode()->ActiveSelf());
    EXPECT_FALSE(game->washState->GetNode()->ActiveSelf());
    RunFor(0.1);
    EXPECT_TRUE(Curtain()) << "the curtain is cut " << World::Current()->Clock().time - started << " s in";
    RunFor(0.15);
    EXPECT_FALSE(Curtain());
    EXPECT_EQ(mealInits->size(), 1u);
}

// The last character walks out; the hand-over to the meal is due 0.5 s after the walk-out starts.
TEST_F(Dining, AQuitJustBeforeTheSinkEndsReachesTheMenuWithOneBackAndNoMeal) {
    DiningGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    WashHandState* sink = game->washState.Get();
    // Once Tobbin's close-up is open, Rude is taken as the last to leave.
    ASSERT_TRUE(child().WaitUntil([&] { return sink->directState->holder->ActiveSelf(); }, 10));
    sink->charIndex = 1;
    sink->chooseCharacter = sink->characters[1];
    sink->chooseHand = sink->hands[1];
    sink->PlayMoveOut();
    Node* rude = sink->characters[1]->GetNode();
    const float x = rude->Position().x;
    ASSERT_TRUE(child().WaitUntil([&] { return rude->Position().x != x; }, 5));  // the walk-out starts
    RunFor(WashHandState::kNextAfterWalkOut - 0.1);
    analytics->events.clear();
    auto alphas = Node::Create("CurtainWatch")->AddComponent<CurtainWatch>()->alphas;
    TapQuit(game);
    ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 10));
    ExpectQuietMenu();
    EXPECT_TRUE(mealInits->empty());
    // The menu's curtain closed and opened once: no second curtain started it over.
    ASSERT_FALSE(alphas->empty());
    for (size_t i = 1; i < alphas->size(); ++i) {
        EXPECT_LT((*alphas)[i - 1] - (*alphas)[i], 0.3f) << "the curtain restarted at frame " << i;
    }
    const auto ends = Ends();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0][5], "back");
    EXPECT_EQ(DiningGameManager::Instance(), nullptr);
}

TEST_F(Dining, AQuitThenTheEndOfTheMealGivesNoStickerAndNoSecondEvent) {
    DiningGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    analytics->events.clear();
    auto alphas = Node::Create("CurtainWatch")->AddComponent<CurtainWatch>()->alphas;
    TapQuit(game);
    RunFor(0.1);
    game->OnFinishEating();
    game->OnFinishCleaning();
    ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 10));
    ExpectQuietMenu();
    for (size_t i = 1; i < alphas->size(); ++i) {
        EXPECT_LT((*alphas)[i - 1] - (*alphas)[i], 0.3f) << "the curtain restarted at frame " << i;
    }
    const auto ends = Ends();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0][5], "back");
    EXPECT_EQ(Stickers(), 0u);
    EXPECT_TRUE(mealInits->empty());
}

TEST_F(Dining, LeavingTheAppDuringTheRewardSendsQuitWithTheRewardsMarkers) {
    DiningGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    game->OnFinishEating();
    ASSERT_TRUE(child().WaitUntil([&] { return RewardShown(); }, 5));
    analytics->events.clear();
    world().Quit();
    const auto ends = Ends();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0][1] + "/" + ends[0][2] + "/" + ends[0][5], "receive_reward/80/quit");
}

TEST_F(Dining, WithoutItsDataTheVisitGoesBackToTheMenuUnstarted) {
    AssetLoader::Register(Content::kDiningKey, [] { return std::shared_ptr<FoodDataSO>(); });
    ASSERT_TRUE(child().WaitUntil([&] { return child().Find("Screens/Intro/PlayButton") != nullptr; }, 15));
    Content::OpenMiniGame(player, MiniGameName::DiningMiniGame);
    ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 20));
    RunFor(1);
    for (const auto& e : analytics->events) EXPECT_NE(e.name, "level_start");
    EXPECT_TRUE(Ends().empty());
    EXPECT_EQ(DiningGameManager::Instance(), nullptr);
}

}  // namespace
