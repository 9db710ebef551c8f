// A mini-game visit's shared half, played from launch through the menu: each mini-game's music and
// winning order, a quit that ends the visit however it races the ending, the blocker, the data released
// on the way out, and the play scripts that --autoplay runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "engine/platform/Network.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "game/advertising/AdsManager.h"
#include "game/analytics/GAManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/autoplay/Player.h"
#include "game/framework/CoroutineManager.h"
#include "game/shell/InGamePanel.h"
#include "game/shell/MiniGamePanel.h"
#include "game/shell/SpashScreen.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {

class Visit : public Testing::TestWorld {
protected:
    void SetUp() override {
        GAManager::SetService(analytics);
        Content::RegisterAll(world());
        // These runs look at the shared half around the placeholders, the bath's and the dining's among
        // them.
        Content::UsePlaceholder(MiniGameName::BathMiniGame);
        Content::UsePlaceholder(MiniGameName::DiningMiniGame);
        world().LoadScene(Content::kFirstScene);
    }
    void TearDown() override { GAManager::SetService(nullptr); }

    // Opens `game` from launch as a child would; the panel, or nullptr.
    MiniGamePanel* Open(MiniGameName game) {
        if (!Content::OpenMiniGame(player, game)) {
            ADD_FAILURE() << player.Failure();
            return nullptr;
        }
        return Content::OpenPanel(child(), game);
    }
    bool Curtain() const {
        for (const auto& t : SpashScreen::Instance()->listTheme) {
            if (t && t->GetNode()->ActiveSelf()) return true;
        }
        return false;
    }
    bool RewardShown() {
        Node* n = child().Find("RewardCanvas/Reward");
        return n != nullptr && n->ActiveInHierarchy();
    }
    // The events as "name", with the result of a "level_end" ("level_end:back").
    std::vector<std::string> Trace() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->events) {
            if (e.name == "level_start") continue;
            out.push_back(e.name == "level_end" ? e.name + ":" + e.parameters[5].second : e.name);
        }
        return out;
    }
    const Testing::RecordedEvent* LastEnd() const {
        for (auto it = analytics->events.rbegin(); it != analytics->events.rend(); ++it) {
            if (it->name == "level_end") return &*it;
        }
        return nullptr;
    }
    int Releases() const { return log.Count("RealseData_____________________________MiniGames/"); }
    InGamePanel* Flow() const { return FindObjectOfType<InGamePanel>(); }

    std::shared_ptr<Testing::RecordingAnalytics> analytics = std::make_shared<Testing::RecordingAnalytics>();
    Autoplay::Player player{world(), input(), child()};
};

struct WinCase {
    MiniGameName game;
    const char* music;
    const char* progressDuringReward;
    bool wonDuringReward;
    std::vector<std::string> duringReward;  // events from the ending to the sticker's close
    std::vector<std::string> atEnd;         // events of the whole ending
};

TEST_F(Visit, EachMiniGameLoopsItsMusicAndWinsInItsOwnOrder) {
    const WinCase cases[] = {
        {MiniGameName::BathMiniGame,
         "Tam",
         "100",
         true,
         {"level_end:win"},
         {"level_end:win", "completes_4_mini games"}},
        {MiniGameName::WashingMiniGame,
         "GiatDo",
         "90",
         false,
         {},
         {"completes_4_mini games", "level_end:win"}},
        {MiniGameName::DiningMiniGame, "An", "80", false, {}, {"completes_4_mini games", "level_end:win"}},
        {MiniGameName::SleepMiniGame, "Ngu", "90", false, {}, {"completes_4_mini games", "level_end:win"}},
    };
    bool first = true;
    for (const WinCase& c : cases) {
        SCOPED_TRACE(Content::CommandName(c.game));
        MiniGamePanel* panel = first ? Open(c.game) : nullptr;
        if (!first) {
            // Back on the menu: the next card.
            ASSERT_TRUE(child().Tap(std::string("Screens/Menu/Item") +
                                    (c.game == MiniGameName::WashingMiniGame  ? "Laundry"
                                     : c.game == MiniGameName::DiningMiniGame ? "Dining"
                                                                              : "Bedtime")));
            ASSERT_TRUE(child().WaitUntil([&] {
                panel = Content::OpenPanel(child(), c.game);
                return panel != nullptr && !Curtain();
            }));
        }
        first = false;
        ASSERT_NE(panel, nullptr);
        const auto& music = Veko::Audio::AudioPlayer::Instance()->listCurrentMusic;
        EXPECT_TRUE(std::any_of(music.begin(), music.end(),
                                [&](const auto& a) { return a && a->NameClip() == c.music; }));
        // The others are done, so this completion is the fourth and shows where it falls in the order.
        for (size_t i = 0; i < Flow()->listComplete.size(); ++i)
            Flow()->listComplete[i] = i != static_cast<size_t>(c.game);
        Flow()->isCompleteMiniGame = false;
        analytics->events.clear();
        const int releasesBefore = Releases();
        panel->Win();
        RunFor(1);
        ASSERT_TRUE(RewardShown());
        EXPECT_EQ(panel->LastStep(), "receive_reward");
        EXPECT_EQ(panel->Progress(), c.progressDuringReward);
        EXPECT_EQ(panel->iswin, c.wonDuringReward);
        // The quit button does nothing once the ending has started.
        panel->Quit();
        EXPECT_EQ(Trace(), c.duringReward);
        ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }));
        EXPECT_EQ(Trace(), c.atEnd);
        ASSERT_NE(LastEnd(), nullptr);
        EXPECT_EQ(LastEnd()->parameters[1].second, "receive_reward");
        EXPECT_EQ(LastEnd()->parameters[2].second, "100");
        EXPECT_EQ(Releases(), releasesBefore + 1);
    }
}

// Closing the application while the sticker shows still ends the level with "quit": after the bath's
// early "win" too, and with the reward's markers for a mini-game that wins once the sticker closes.
class AppQuitDuringReward : public Visit {
protected:
    void Check(MiniGameName game, const std::vector<std::string>& trace, const char* progress) {
        MiniGamePanel* panel = Open(game);
        ASSERT_NE(panel, nullptr);
        analytics->events.clear();
        panel->Win();
        RunFor(1);
        ASSERT_TRUE(RewardShown());
        world().Quit();
        EXPECT_EQ(Trace(), trace);
        ASSERT_NE(LastEnd(), nullptr);
        EXPECT_EQ(LastEnd()->parameters[1].second, "receive_reward");
        EXPECT_EQ(LastEnd()->parameters[2].second, progress);
    }
};

TEST_F(AppQuitDuringReward, AfterTheBathsEarlyWin) {
    Check(MiniGameName::BathMiniGame, {"level_end:win", "level_end:quit"}, "100");
}

TEST_F(AppQuitDuringReward, BeforeTheLaundrysWin) {
    Check(MiniGameName::WashingMiniGame, {"level_end:quit"}, "90");
}

struct Race {
    const char* name;
    // Starts something of the visit that would end it or go on, then quits while it is pending.
    std::function<void(Autoplay::Child&, MiniGamePanel&, int& late)> play;
};

TEST_F(Visit, AQuitEndsTheVisitHoweverItRacesTheEnding) {
    const Race races[] = {
        {"the frame before the ending",
         [](Autoplay::Child& c, MiniGamePanel& p, int&) {
             p.Quit();
             c.Wait(1.0 / 60);
             p.Win();  // a late ending
         }},
        {"during a phase curtain",
         [](Autoplay::Child& c, MiniGamePanel& p, int& late) {
             Ref<MiniGamePanel> panel = &p;
             SpashScreen::Instance()->CallSpash(p.WhileVisiting([&late, panel] {
                 ++late;
                 panel->Win();
             }));
             c.Wait(0.1);
             p.Quit();
         }},
        {"during a phase switch's advert break",
         [](Autoplay::Child&, MiniGamePanel& p, int& late) {
             Ref<MiniGamePanel> panel = &p;
             AdsManager::Instance()->ShowInterstitial(p.WhileVisiting([&late, panel] {
                 ++late;
                 panel->Win();
             }));
             p.Quit();
         }},
        {"with a delayed call and a motion of the visit pending",
         [](Autoplay::Child&, MiniGamePanel& p, int& late) {
             Ref<MiniGamePanel> panel = &p;
             CoroutineManager::StartNewDelayTime(0.1f, &p, [&late, panel] {
                 ++late;
                 if (panel) panel->Win();
             });
             NodeTweens::Move(p.firstScreen.Get(), {1, 0, 0}, 0.1f).OnComplete([&late] { ++late; });
             p.Quit();
         }},
    };
    MiniGamePanel* panel = Open(MiniGameName::DiningMiniGame);
    for (const Race& race : races) {
        SCOPED_TRACE(race.name);
        ASSERT_NE(panel, nullptr);
        analytics->events.clear();
        const int releasesBefore = Releases();
        int late = 0;
        bool rewarded = false;
        race.play(child(), *panel, late);
        ASSERT_TRUE(child().WaitUntil([&] {
            rewarded = rewarded || RewardShown();
            return Content::MenuReachable(child());
        }));
        // No second curtain, and nothing of the visit afterwards.
        for (int frame = 0; frame < 180; ++frame) {
            Step();
            rewarded = rewarded || RewardShown();
            ASSERT_FALSE(Curtain());
        }
        EXPECT_EQ(Trace(), std::vector<std::string>{"level_end:back"});
        EXPECT_FALSE(rewarded);
        EXPECT_EQ(late, 0);
        EXPECT_EQ(Content::OpenPanel(child(), MiniGameName::DiningMiniGame), nullptr);
        EXPECT_EQ(Releases(), releasesBefore + 1);
        EXPECT_FALSE(Flow()->listComplete[static_cast<size_t>(MiniGameName::DiningMiniGame)]);
        // The next race on a fresh visit.
        ASSERT_TRUE(child().Tap("Screens/Menu/ItemDining"));
        ASSERT_TRUE(child().WaitUntil([&] {
            panel = Content::OpenPanel(child(), MiniGameName::DiningMiniGame);
            return panel != nullptr && !Curtain();
        }));
    }
}

TEST_F(Visit, APanelDestroyedAnyOtherWayReleasesItsData) {
    MiniGamePanel* panel = Open(MiniGameName::SleepMiniGame);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Releases(), 0);
    Destroy(panel->GetNode());
    Step();
    EXPECT_EQ(Releases(), 1);
}

// A controller that raises the blocker as its first phase starts.
class BlockingGame : public MiniGameController<BlockingGame, MiniGameName::DiningMiniGame, MiniGameInfoSO> {
protected:
    void OnStartVisit() override { CallBlockImg(true); }
};

Node* BuildBlockingGame(Node* holder) {
    Node* n = Node::Create("BlockingGame", holder);
    RectTransform::Ensure(n)->Stretch();
    auto* game = n->AddComponent<BlockingGame>();
    Node* block = Node::Create("BlockImg", n);
    RectTransform::Ensure(block)->Stretch();
    block->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    game->blockImg = block;
    auto* loader = Node::Create("LoadData", n)->AddComponent<LoadData>();
    loader->namePath = "MiniGames/Dining";
    game->loadData = loader;
    n->SetActive(false);
    return n;
}

class Blocker : public Visit {
protected:
    void SetUp() override {
        Visit::SetUp();
        Content::RegisterMiniGame<BlockingGame>(MiniGameName::DiningMiniGame, BuildBlockingGame, nullptr);
    }
};

TEST_F(Blocker, ABlockRaisedAsTheVisitStartsHoldsPastThePanelsFirstFrames) {
    MiniGamePanel* panel = Open(MiniGameName::DiningMiniGame);
    ASSERT_NE(dynamic_cast<BlockingGame*>(panel), nullptr);
    RunFor(1);
    EXPECT_TRUE(panel->blockImg->ActiveSelf());
    // The topmost thing a touch reaches.
    const Vec2 centre =
        Autoplay::InputDriver::ScreenOf(Autoplay::InputDriver::CentreOf(panel->blockImg.Get()));
    EXPECT_EQ(Presentation::Of(world()).Raycast(centre), panel->blockImg.Get());
}

TEST_F(Blocker, TheLastCallWinsWhileOtherDelaysRunOnThePanel) {
    MiniGamePanel* panel = Open(MiniGameName::DiningMiniGame);
    ASSERT_NE(panel, nullptr);
    Node* block = panel->blockImg.Get();
    panel->CallBlockImg(0.5f);
    RunFor(0.6);
    EXPECT_FALSE(block->ActiveSelf());  // a timed block lifts by itself
    panel->CallBlockImg(0.5f);
    // Another delay on the panel ends first; the registry forgets every delay of the panel's name then.
    CoroutineManager::StartNewDelayTime(0.1f, panel, [] {});
    RunFor(0.2);
    panel->CallBlockImg(true);
    RunFor(1);
    EXPECT_TRUE(block->ActiveSelf());
    panel->CallBlockImg(false);
    EXPECT_FALSE(block->ActiveSelf());
}

class Autoplayed : public Visit, public ::testing::WithParamInterface<MiniGameName> {};

TEST_P(Autoplayed, ThePlaceholderOpensFromLaunchAndItsScriptQuitsToTheMenu) {
    const MiniGameName game = GetParam();
    ASSERT_NE(Open(game), nullptr);
    const Autoplay::PlayScript& script = Autoplay::PlayScripts::Of(game);
    ASSERT_TRUE(script);
    ASSERT_TRUE(script(player)) << player.Failure();
    EXPECT_TRUE(Content::MenuReachable(child()));
    EXPECT_EQ(player.Shots(), (std::vector<std::string>{"open", "quit", "menu"}));
    EXPECT_EQ(Trace(), (std::vector<std::string>{"button_click_play", "level_end:back"}));
}

INSTANTIATE_TEST_SUITE_P(EveryMiniGame, Autoplayed,
                         // The bedtime has its own script, played by its own flow test.
                         ::testing::Values(MiniGameName::BathMiniGame, MiniGameName::DiningMiniGame),
                         [](const auto& info) { return std::string(Content::CommandName(info.param)); });

}  // namespace
