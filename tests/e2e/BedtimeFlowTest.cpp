// The bedtime bathroom played from the menu: the child's script through both characters to the bedroom,
// the voices and markers on the way, the bedroom's end winning the sticker, a quit at each step, the
// towel's wiping, the brushing's one end, short picture lists, and what a quit or the switch to the
// bedroom must leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/Bedtime.h"
#include "content/BedtimeBedroom.h"
#include "content/Content.h"
#include "content/MiniGames.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/GAManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/autoplay/Player.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/CoroutineManager.h"
#include "game/framework/EventDispatcher.h"
#include "game/framework/MyLocalData.h"
#include "game/minigames/bedtime/MainSleepState.h"
#include "game/minigames/bedtime/SleepGameManager.h"
#include "game/shell/InGamePanel.h"
#include "game/shell/SpashScreen.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using Autoplay::InputDriver;

namespace {

// Notes, once per frame, each new (lastStep, progress) pair and each sound that starts.
class Probe : public Component {
public:
    std::vector<std::string>* markers = nullptr;
    std::vector<std::string>* sounds = nullptr;
    int* lauAtOnce = nullptr;
    struct Night {
        double lightAt = -1, rewardAt = -1;
        bool music = false, asleep = false;
    };
    Night* night = nullptr;

protected:
    void Update() override {
        const std::string m = SleepGameManager::lastStep + "/" + SleepGameManager::progress;
        if (markers && (markers->empty() || markers->back() != m)) markers->push_back(m);
        if (night) WatchNight();
        auto* player = Veko::Audio::AudioPlayer::Instance();
        if (player == nullptr || sounds == nullptr) return;
        std::map<const void*, std::string> now;
        int lau = 0;
        for (const auto& a : player->listCurrentSound) {
            if (!a || !a->Source() || !a->Source()->IsPlaying()) continue;
            now[a.get()] = a->NameClip();
            lau += a->NameClip() == "Lau";
            auto it = playing_.find(a.get());
            if (it == playing_.end() || it->second != a->NameClip()) sounds->push_back(a->NameClip());
        }
        if (lauAtOnce) *lauAtOnce = std::max(*lauAtOnce, lau);
        playing_ = std::move(now);
    }

private:
    void WatchNight() {
        const double now = World::Current()->Clock().time;
        auto* bedroom = FindObjectOfType<MainSleepState>();
        if (bedroom != nullptr && bedroom->LightOff() && night->lightAt < 0) night->lightAt = now;
        if (SleepGameManager::lastStep == "receive_reward" && night->rewardAt < 0 && bedroom != nullptr) {
            night->rewardAt = now;
            night->asleep = !bedroom->bedMoveHolder.empty();
            for (const auto& h : bedroom->bedMoveHolder)
                night->asleep =
                    night->asleep && h.SleepCharacter->controller->CurrentAnim() == Content::kBedAsleep;
            for (const auto& a : Veko::Audio::AudioPlayer::Instance()->listCurrentMusic)
                night->music = night->music || (a && a->NameClip() == "DenNguBat");
        }
    }
    std::map<const void*, std::string> playing_;
};

// The bedroom as a test sees it: once shown, it ends the evening after `after` seconds.
class BedroomFixture : public MiniGamePhares {
public:
    float after = 0.5f;
    int* inits = nullptr;  // outlives the panel
    void OnInit() override {
        if (inits) ++*inits;
        CoroutineManager::StartNewDelayTime(after, this, [] {
            if (auto* game = SleepGameManager::Instance()) game->FinishSleep();
        });
    }
    void OnFinish() override {}
};

class Bedtime : public Testing::TestWorld {
protected:
    void SetUp() override {
        GAManager::SetService(analytics);
        Content::RegisterAll(world());
        world().LoadScene(Content::kFirstScene);
    }
    void TearDown() override { GAManager::SetService(nullptr); }

    // From launch, or from the menu when it shows, as a child opens the bedtime.
    SleepGameManager* Open() {
        SleepGameManager* game = nullptr;
        if (Content::MenuReachable(child())) {
            child().Tap("Screens/Menu/ItemBedtime");
            child().WaitUntil([&] {
                game =
                    dynamic_cast<SleepGameManager*>(Content::OpenPanel(child(), MiniGameName::SleepMiniGame));
                return game != nullptr && !Curtain();
            });
        } else if (Content::OpenMiniGame(player, MiniGameName::SleepMiniGame)) {
            game = dynamic_cast<SleepGameManager*>(Content::OpenPanel(child(), MiniGameName::SleepMiniGame));
        }
        if (game == nullptr) ADD_FAILURE() << "the bedtime did not open " << player.Failure();
        if (game != nullptr) {
            auto* probe = Node::Create("BedtimeProbe")->AddComponent<Probe>();
            probe->markers = &markers;
            probe->sounds = &sounds;
            probe->lauAtOnce = &lauAtOnce;
            probe->night = &night;
        }
        return game;
    }
    BedroomFixture* PlantBedroom(SleepGameManager* game) {
        auto* bedroom = game->bedroom->AddComponent<BedroomFixture>();
        bedroom->inits = &bedroomInits;
        game->sleepState = bedroom;
        return bedroom;
    }
    Node* Under(SleepGameManager* game, const std::string& path) const { return game->GetNode()->Find(path); }
    bool Shown(Node* n) const { return n != nullptr && n->ActiveInHierarchy(); }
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
    std::vector<const Testing::RecordedEvent*> Named(const std::string& name) const {
        std::vector<const Testing::RecordedEvent*> out;
        for (const auto& e : analytics->events) {
            if (e.name == name) out.push_back(&e);
        }
        return out;
    }
    static std::vector<std::string> Values(const Testing::RecordedEvent& e) {
        std::vector<std::string> out;
        for (const auto& p : e.parameters) out.push_back(p.second);
        return out;
    }
    // Whether `wanted` appears in `seen` in this order (other sounds between).
    static bool InOrder(const std::vector<std::string>& seen, const std::vector<std::string>& wanted) {
        size_t at = 0;
        for (const auto& s : seen) {
            if (at < wanted.size() && s == wanted[at]) ++at;
        }
        return at == wanted.size();
    }
    // Waits for the marker pair, then for `item` (by path under the panel) to stop on the screen.
    void WaitFor(const std::string& marker) {
        ASSERT_TRUE(child().WaitUntil([&] { return !markers.empty() && markers.back() == marker; }, 30))
            << "never reached " << marker;
    }

    std::shared_ptr<Testing::RecordingAnalytics> analytics = std::make_shared<Testing::RecordingAnalytics>();
    Autoplay::Player player{world(), input(), child()};
    std::vector<std::string> markers, sounds;
    int lauAtOnce = 0;
    int bedroomInits = 0;
    Probe::Night night;
};

TEST_F(Bedtime, TheWholeEveningFromTheMenuToTheStickerByTheScriptAndTheHand) {
    SleepGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    Ref<SleepGameManager> alive = game;
    const auto& music = Veko::Audio::AudioPlayer::Instance()->listCurrentMusic;
    EXPECT_TRUE(
        std::any_of(music.begin(), music.end(), [](const auto& a) { return a && a->NameClip() == "Ngu"; }));

    ASSERT_TRUE(Content::PlayBedtime(player)) << player.Failure();
    EXPECT_FALSE(alive);  // the panel is gone with the visit
    EXPECT_TRUE(Content::MenuReachable(child()));
    EXPECT_EQ(player.Shots(),
              (std::vector<std::string>{"towel", "half-wiped", "close-up", "cup", "rude-towel", "bed-hint",
                                        "on-the-way", "both-in-bed", "tidy-up-1", "tidy-up-2", "switch-hint",
                                        "night", "menu"}));
    // The bedroom's markers in turn, then the reward's.
    EXPECT_TRUE(InOrder(markers, {"rinse_mouth/30", "choose_bed/30", "clean_bed/50", "turn_off_light/70",
                                  "receive_reward/90"}));
    EXPECT_TRUE(night.music) << "the night music plays";
    EXPECT_TRUE(night.asleep) << "both asleep when the reward comes";
    ASSERT_GE(night.lightAt, 0);
    EXPECT_NEAR(night.rewardAt - night.lightAt, MainSleepState::kNightWait, 3.0 / 60);

    // The markers at each step, then the reward's.
    const std::vector<std::string> bathroom = {"wash_face/0",   "brush_teeth/0",  "rinse_mouth/0",
                                               "wash_face/15",  "brush_teeth/15", "rinse_mouth/15",
                                               "rinse_mouth/30"};
    auto first = std::find(markers.begin(), markers.end(), "wash_face/0");
    ASSERT_NE(first, markers.end());
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(bathroom.size())), bathroom);
    EXPECT_NE(std::find(markers.begin(), markers.end(), "receive_reward/90"), markers.end());

    // Each character's voices and sounds, in the order of the steps; the wiping sound never doubled.
    for (const char* who : {"TB", "Rude"}) {
        SCOPED_TRACE(who);
        const std::string w = who;
        EXPECT_TRUE(InOrder(sounds, {"Sleep_CleanFace" + w, "Lau", "Blink", "Sleep_BrushTeeth" + w,
                                     "BrushTeeth", "FinishStep", "SucMieng"}));
    }
    EXPECT_EQ(lauAtOnce, 1);

    const auto starts = Named("level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(Values(*starts[0]), (std::vector<std::string>{"sleep"}));
    const auto ends = Named("level_end");
    ASSERT_EQ(ends.size(), 1u);
    std::vector<std::string> end = Values(*ends[0]);
    ASSERT_EQ(end.size(), 6u);
    EXPECT_FALSE(end[3].empty());
    end[3] = "duration";
    EXPECT_EQ(end, (std::vector<std::string>{"sleeping", "receive_reward", "100", "duration", "0", "win"}));
    EXPECT_EQ(&analytics->events.back(), ends[0]) << "nothing after the level's end";
    EXPECT_EQ(Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
                  .listStickerOwner.size(),
              1u);
}

// A quit at each step of the bathroom: one "back" with that step's markers, the menu, no bedroom. The
// steps are reached by the events their phases send.
struct QuitCase {
    const char* name;
    std::vector<int> events;  // 0 face clean, 1 brushing done, 2 rinse done, in turn
    const char* marker;
    double wait;  // seconds after the marker before the quit
};

// The evening's rooms (the bathroom, the bedroom and its two tidy-up corners) are wider and taller than
// every tablet shape from 4:3 to 21:9 shows, in the panel's canvas units, so no shape shows bars.
TEST_F(Bedtime, EveryRoomOfTheEveningFillsEveryShapeOfScreen) {
    Testing::ScreenRestorer restore;
    SleepGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    for (const auto& [width, height] :
         {std::pair{1024, 768}, std::pair{1280, 800}, std::pair{1280, 720}, std::pair{2520, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Screen::SetSize(width, height);
        RunFrames(2);
        // The screen in the panel's canvas units.
        const float unit = game->GetNode()->LossyScale().x;
        const Rect world = Testing::ScreenInWorld();
        const Vec2 screen{world.width / unit, world.height / unit};
        for (const char* room : {"Bathroom/InsideHolder/Room", "Bedroom/Bedroom/Room/Wall",
                                 "Bedroom/Bedroom/TidyTobbin/Room", "Bedroom/Bedroom/TidyRude/Room"}) {
            Node* n = Under(game, room);
            ASSERT_NE(n, nullptr) << room;
            const Vec2 size = RectTransform::Of(n)->LocalRect().Size();
            EXPECT_GE(size.x, screen.x) << room;
            EXPECT_GE(size.y, screen.y) << room;
        }
    }
}

// On a 21:9 screen the grown-up's hand waits out of sight until it brings the towel.
TEST_F(Bedtime, OnA21By9ScreenTheGrownUpsHandWaitsOutOfSight) {
    Testing::ScreenRestorer restore;
    Screen::SetSize(2520, 1080);
    SleepGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    RunFrames(2);
    Node* hand = Under(game, "Bathroom/RightEdge/Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_GT(RectTransform::Of(hand)->WorldRect().x, Testing::ScreenInWorld().XMax());
}

TEST_F(Bedtime, AQuitAtEachStepSendsOneBackWithItsMarkersAndTheBedroomNeverComes) {
    const QuitCase cases[] = {
        {"wiping", {}, "wash_face/0", 4},
        {"brushing", {0}, "brush_teeth/0", 2},
        {"rinsing", {0, 1}, "rinse_mouth/0", 1.5},
        {"Rude's wiping", {0, 1, 2}, "wash_face/15", 4},
        {"just after Rude's rinse", {0, 1, 2, 0, 1, 2}, "rinse_mouth/30", 0.9},
    };
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.name);
        SleepGameManager* game = Open();
        ASSERT_NE(game, nullptr);
        PlantBedroom(game);
        Ref<Node> bedroomNode = game->bedroom;
        auto* bus = Veko::EventDispatcher::Instance();
        for (int e : c.events) {
            // Each event when its step is ready for it.
            RunFor(e == 0 ? 6 : 3);
            if (e == 0) bus->Dispatch<Veko::EventKey::Sleep_FinishFaceClean>();
            if (e == 1) bus->Dispatch<Veko::EventKey::Sleep_FinishTeethCleanFirst>();
            if (e == 2) bus->Dispatch<Veko::EventKey::Sleep_FinishTeethCleanEnd>();
        }
        WaitFor(c.marker);
        RunFor(c.wait);
        analytics->events.clear();
        Node* quit = Under(game, "Top/QuitButton");
        ASSERT_NE(quit, nullptr);
        child().TapAt(InputDriver::CentreOf(quit));
        ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 10));
        RunFor(2);
        const auto ends = Named("level_end");
        ASSERT_EQ(ends.size(), 1u);
        const std::vector<std::string> end = Values(*ends[0]);
        EXPECT_EQ(end[1] + "/" + end[2], c.marker);
        EXPECT_EQ(end[5], "back");
        EXPECT_EQ(bedroomInits, 0);
        EXPECT_FALSE(Curtain());
        analytics->events.clear();
        markers.clear();
    }
}

// A quit at each step of the bedroom and in each of its pending windows: one "back" with that step's
// markers, the menu with no other curtain, no reward and no sticker.
TEST_F(Bedtime, AQuitInTheBedroomSendsOneBackWithItsMarkersAndNoSticker) {
    struct Case {
        const char* name;
        int stage;  // 0 beds, 1 both in bed, 2 tidying, 3 the switch, 4 the light out
        const char* marker;
    };
    const Case cases[] = {{"choosing the beds", 0, "choose_bed/30"},
                          {"both in bed, before the curtain", 1, "choose_bed/30"},
                          {"tidying", 2, "clean_bed/50"},
                          {"the switch", 3, "turn_off_light/70"},
                          {"the light out, before the sticker", 4, "turn_off_light/70"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SleepGameManager* game = Open();
        ASSERT_NE(game, nullptr);
        auto* bus = Veko::EventDispatcher::Instance();
        for (int e : {0, 1, 2, 0, 1, 2}) {
            RunFor(e == 0 ? 6 : 3);
            if (e == 0) bus->Dispatch<Veko::EventKey::Sleep_FinishFaceClean>();
            if (e == 1) bus->Dispatch<Veko::EventKey::Sleep_FinishTeethCleanFirst>();
            if (e == 2) bus->Dispatch<Veko::EventKey::Sleep_FinishTeethCleanEnd>();
        }
        WaitFor("choose_bed/30");
        ASSERT_TRUE(child().WaitUntil([&] { return !Curtain(); }, 5));
        auto* bedroom = dynamic_cast<MainSleepState*>(game->sleepState.Get());
        ASSERT_NE(bedroom, nullptr);
        if (c.stage >= 1) {
            ASSERT_TRUE(child().FollowHint());
            ASSERT_TRUE(child().FollowHint());
            ASSERT_TRUE(child().WaitUntil(
                [&] {
                    return std::all_of(bedroom->bedMoveHolder.begin(), bedroom->bedMoveHolder.end(),
                                       [](const BedMoveHolder& h) { return h.BedItems->Occupied(); });
                },
                10));
            RunFor(c.stage == 1 ? 1 : 0);
        }
        if (c.stage >= 2) {
            WaitFor("clean_bed/50");
            ASSERT_TRUE(child().FollowHint());
        }
        if (c.stage >= 3) {
            // Every toy the hand shows, up to the switch (not tapped here).
            auto* tutorial = Veko::Tutorial::TutorialManager::Instance();
            using Kind = Veko::Tutorial::TutorialManager::Demonstration::Kind;
            for (int toy = 0; toy < 12; ++toy) {
                ASSERT_TRUE(child().WaitUntil([&] { return tutorial->Showing() != nullptr; }, 10));
                if (tutorial->Showing()->kind != Kind::BetweenNodes) break;
                ASSERT_TRUE(child().FollowHint());
                RunFor(0.6);
            }
            WaitFor("turn_off_light/70");
            ASSERT_TRUE(
                child().WaitUntil([&] { return !Curtain() && bedroom->mainSleep->ActiveInHierarchy(); }, 5));
        }
        if (c.stage >= 4) {
            ASSERT_TRUE(child().FollowHint());
            ASSERT_TRUE(bedroom->LightOff());
            RunFor(1);
        }
        analytics->events.clear();
        Node* quit = Under(game, "Top/QuitButton");
        ASSERT_NE(quit, nullptr);
        child().TapAt(InputDriver::CentreOf(quit));
        ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 10));
        RunFor(3);
        const auto ends = Named("level_end");
        ASSERT_EQ(ends.size(), 1u);
        const std::vector<std::string> end = Values(*ends[0]);
        EXPECT_EQ(end[1] + "/" + end[2], c.marker);
        EXPECT_EQ(end[5], "back");
        EXPECT_FALSE(Curtain());
        EXPECT_FALSE(RewardShown());
        EXPECT_EQ(Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
                      .listStickerOwner.size(),
                  0u);
        analytics->events.clear();
        markers.clear();
    }
}

// The towel on a face: each drag event over a spot takes a tenth of its opacity, the first spot in
// list order first; a finger held still takes nothing.
TEST_F(Bedtime, WipingTakesATenthAStrokeFromTheFirstSpotUnderTheTowelAndNothingWhileStill) {
    SleepGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    auto* face = game->faceState->characterCleans[0]->FaceCleanController();
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(child().WaitUntil([&] { return face->SpotsLeft() == 5; }, 5));
    int cleanEvents = 0;
    auto counter = Veko::Callback<>::Make([&] { ++cleanEvents; });
    Veko::EventDispatcher::Instance()->RegisterListener<Veko::EventKey::Sleep_FinishFaceClean>(counter);

    Node* spots = Under(game, "Bathroom/InsideHolder/Tobbin/Spots");
    ASSERT_NE(spots, nullptr);
    auto alpha = [&](int i) {
        return spots->GetChild(static_cast<size_t>(i))->GetComponent<Image>()->color.a;
    };
    // A stand-in towel laid over spot 0, and over spot 1 too (the two overlap there).
    Node* towel = Node::Create("TestTowel", game->faceState->GetNode());
    RectTransform::Ensure(towel)->SetSizeDelta({50, 50});
    towel->SetPosition(spots->GetChild(0)->Position());
    auto* rect = RectTransform::Of(towel);
    for (int i = 0; i < 9; ++i) face->OnWashTrigger(rect);
    EXPECT_NEAR(alpha(0), 0.1f, 1e-4f);
    EXPECT_EQ(face->SpotsLeft(), 5u);
    face->OnWashTrigger(rect);
    EXPECT_LE(alpha(0), 0.0f);
    EXPECT_EQ(face->SpotsLeft(), 4u);
    EXPECT_FLOAT_EQ(alpha(1), 1.0f);  // only the spot under the towel

    // Two spots under the towel: list order decides.
    Node* second = spots->GetChild(1);
    second->SetPosition(spots->GetChild(2)->Position());
    towel->SetPosition(spots->GetChild(2)->Position());
    for (int i = 0; i < 10; ++i) face->OnWashTrigger(rect);
    EXPECT_LE(alpha(1), 0.0f);
    EXPECT_FLOAT_EQ(alpha(2), 1.0f);
    for (int i = 0; i < 10; ++i) face->OnWashTrigger(rect);
    EXPECT_LE(alpha(2), 0.0f);
    EXPECT_EQ(cleanEvents, 0);

    // A real finger held still over a spot, once the towel has come: nothing more goes.
    Node* realTowel = Under(game, "Bathroom/RightEdge/Hand/Towel");
    ASSERT_NE(realTowel, nullptr);
    RunFor(6);
    input().PressAt(InputDriver::CentreOf(realTowel));
    input().MoveTo(spots->GetChild(3)->Position());
    const float before = alpha(3);
    EXPECT_LT(before, 1.0f);  // the move itself was a stroke
    child().Wait(1);
    EXPECT_FLOAT_EQ(alpha(3), before);
    input().ReleaseAt(spots->GetChild(3)->Position());
    Veko::EventDispatcher::Instance()->RemoveListener<Veko::EventKey::Sleep_FinishFaceClean>(counter);
}

// The mouth close-up: the end comes once however long the brushing goes on; foam shows only where the
// bristles pass; Rude gets a fresh mouth and her own face picture.
TEST_F(Bedtime, BrushingEndsOnceFoamShowsWhereThePassWentAndRudeGetsAFreshMouth) {
    SleepGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    int ends = 0;
    auto counter = Veko::Callback<>::Make([&] { ++ends; });
    Veko::EventDispatcher::Instance()->RegisterListener<Veko::EventKey::Sleep_FinishTeethCleanFirst>(counter);
    auto* mouth = game->faceState->teethCleanState->teethController.Get();
    Node* dirt = Under(game, "Bathroom/Teeth/CloseUp/Dirt");
    Node* foam = Under(game, "Bathroom/Teeth/CloseUp/Foam");
    ASSERT_TRUE(mouth && dirt && foam);
    RunFor(6);
    Veko::EventDispatcher::Instance()->Dispatch<Veko::EventKey::Sleep_FinishFaceClean>();
    WaitFor("brush_teeth/0");
    RunFor(1);  // the close-up has popped up
    Node* bristles = Node::Create("TestBristles", mouth->GetNode());
    RectTransform::Ensure(bristles);
    auto brushAt = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            bristles->SetPosition(dirt->GetChild(i)->Position());
            mouth->OnCleanTrigger(bristles);
        }
    };
    // The upper row first: foam shows where the bristles were, nowhere else.
    brushAt(0, 3);
    RunFor(0.5);  // the foam's pop
    int shown = 0;
    for (size_t i = 0; i < foam->ChildCount(); ++i) {
        Node* f = foam->GetChild(i);
        bool passed = false;
        for (size_t d = 0; d < 3; ++d)
            passed = passed || Veko::ActionLib::RectDetection(RectTransform::Of(f), f->Root()->LocalScale().x)
                                   .CheckIn(dirt->GetChild(d)->Position());
        EXPECT_EQ(f->LocalScale().x > 0, passed) << f->name;
        shown += f->LocalScale().x > 0;
    }
    EXPECT_GT(shown, 0);
    EXPECT_EQ(mouth->listDirty.size(), 3u);
    brushAt(3, dirt->ChildCount());
    RunFor(2);
    EXPECT_EQ(ends, 0);  // the germs are still there
    Node* germs = Under(game, "Bathroom/Teeth/CloseUp/Germs");
    ASSERT_NE(germs, nullptr);
    for (size_t i = 0; i < germs->ChildCount(); ++i) {
        bristles->SetPosition(germs->GetChild(i)->Position());
        mouth->OnCleanTrigger(bristles);
    }
    // Brushing on and on after the last bit.
    for (int i = 0; i < 120; ++i) {
        mouth->OnCleanTrigger(bristles);
        Step();
    }
    RunFor(2);
    EXPECT_EQ(ends, 1);

    // Rude's turn: all bits back, no foam, her face.
    RunFor(1);
    Veko::EventDispatcher::Instance()->Dispatch<Veko::EventKey::Sleep_FinishTeethCleanEnd>();
    WaitFor("wash_face/15");
    RunFor(6);
    Veko::EventDispatcher::Instance()->Dispatch<Veko::EventKey::Sleep_FinishFaceClean>();
    WaitFor("brush_teeth/15");
    RunFor(1);
    EXPECT_EQ(mouth->listDirty.size(), dirt->ChildCount());
    for (size_t i = 0; i < dirt->ChildCount(); ++i) EXPECT_FLOAT_EQ(dirt->GetChild(i)->LocalScale().x, 1);
    for (size_t i = 0; i < foam->ChildCount(); ++i) EXPECT_FLOAT_EQ(foam->GetChild(i)->LocalScale().x, 0);
    EXPECT_EQ(mouth->faceImg->sprite, game->DataSO()->ListMat[1]);
    EXPECT_EQ(mouth->_listVikhuan.size(), germs->ChildCount());
    for (size_t i = 0; i < germs->ChildCount(); ++i) EXPECT_TRUE(germs->GetChild(i)->ActiveSelf());
    EXPECT_EQ(ends, 1);
    Veko::EventDispatcher::Instance()->RemoveListener<Veko::EventKey::Sleep_FinishTeethCleanFirst>(counter);
}

// Lists shorter than the characters: each reader logs and keeps its picture.
TEST_F(Bedtime, ShortPictureListsLogAndKeepThePicture) {
    SleepGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    auto* bath = game->faceState.Get();
    auto* teeth = bath->teethCleanState.Get();
    struct Case {
        const char* name;
        size_t up, down, others;
        const char* line;
    } const cases[] = {
        {"every list short", 1, 1, 1, "id is geater than list 1 1"},
        {"only the held brush short", 2, 1, 1, "id is geater than list 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto full = game->DataSO();
        auto data = std::make_shared<SleepingDataSO>(*full);
        data->ListBurshUp.resize(c.up);
        data->ListBurshDown.resize(c.down);
        data->ListCup.resize(c.others);
        data->ListKhan.resize(c.others);
        data->ListMat.resize(c.others);
        game->dataSO = data;
        log.Clear();
        auto* towel = bath->khanItems.Get();
        auto* cup = teeth->cupItems.Get();
        auto* brush = teeth->teethItems.Get();
        const auto towelBefore = towel->GetComponent<Image>()->sprite;
        const auto cupBefore = cup->GetComponent<Image>()->sprite;
        const auto faceBefore = teeth->teethController->faceImg->sprite;
        brush->layer->sprite = full->ListBurshUp[0];
        towel->ChangerLayer(1);
        cup->ChangerLayer(1);
        teeth->teethController->SetFace(1);
        brush->InitLayer(1);
        brush->ChangeLayer();
        EXPECT_EQ(towel->GetComponent<Image>()->sprite, towelBefore);
        EXPECT_EQ(cup->GetComponent<Image>()->sprite, cupBefore);
        EXPECT_EQ(teeth->teethController->faceImg->sprite, faceBefore);
        // The held picture is missing: the brush keeps the one it shows.
        EXPECT_EQ(brush->layer->sprite, c.up > 1 ? full->ListBurshUp[1] : full->ListBurshUp[0]);
        EXPECT_EQ(log.Count(LogLevel::Error, c.line), 1);
        EXPECT_GE(log.Count(LogLevel::Error, "no picture 1 in the bedtime data"), 2);
        game->dataSO = full;
    }
}

// A cup dropped on the mouth is locked while it hops: a second press and drop starts no second rinse.
TEST_F(Bedtime, TheHoppingCupTakesNoSecondDrop) {
    SleepGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    int rinses = 0;
    auto counter = Veko::Callback<>::Make([&] { ++rinses; });
    Veko::EventDispatcher::Instance()->RegisterListener<Veko::EventKey::Sleep_FinishTeethCleanEnd>(counter);
    auto* bus = Veko::EventDispatcher::Instance();
    RunFor(6);
    bus->Dispatch<Veko::EventKey::Sleep_FinishFaceClean>();
    RunFor(3);
    bus->Dispatch<Veko::EventKey::Sleep_FinishTeethCleanFirst>();
    WaitFor("rinse_mouth/0");
    RunFor(1.5);
    Node* cup = Under(game, "Bathroom/RightEdge/Hand/Cup");
    Sleep_CharacterClean* drinker = game->faceState->teethCleanState->cleanCharacter.Get();
    ASSERT_TRUE(cup && drinker);
    // Dropped at the lower edge of his mouth, the cup hops up from there: as it lifts off, still over
    // the mouth, the child presses and lets go of it again.
    const Rect mouth = drinker->DirkDection().rect;
    const Vec3 low{drinker->GetNode()->Position().x, mouth.y + 0.05f, 0};
    ASSERT_TRUE(child().DragFrom(InputDriver::CentreOf(cup)).To(low));
    auto sips = std::make_shared<int>(0);  // held by the listener: safe whenever it is called
    const uint64_t sipWatch = drinker->controller->OnStartAnim.Add(
        [sips, sip = drinker->drinkAnim.animName](const std::string& anim) { *sips += anim == sip; });
    input().PressAt(cup->Position());
    ASSERT_TRUE(drinker->DirkDection().CheckIn(cup));
    input().ReleaseAt(cup->Position());
    // One hop, one sip: a second hop would land a moment later and start the sip over.
    auto gargling = [&] { return std::find(sounds.begin(), sounds.end(), "SucMieng") != sounds.end(); };
    ASSERT_TRUE(child().WaitUntil(gargling, 4));
    EXPECT_EQ(*sips, 1);
    RunFor(8);
    EXPECT_EQ(rinses, 1);
    int gargles = 0;
    for (const auto& s : sounds) gargles += s == "SucMieng";
    EXPECT_EQ(gargles, 1);
    bus->RemoveListener<Veko::EventKey::Sleep_FinishTeethCleanEnd>(counter);
    drinker->controller->OnStartAnim.Remove(sipWatch);
}

// The switch to the bedroom stops the bathroom's motions only: the curtain still fades out as usual.
// And the app closed while the sticker shows ends the level with "quit" and the reward's markers.
TEST_F(Bedtime, TheSwitchToTheBedroomLeavesTheCurtainsFadeAndAnAppQuitDuringTheRewardSendsQuit) {
    SleepGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    BedroomFixture* bedroom = PlantBedroom(game);
    bedroom->after = 1.5f;
    Ref<Node> bedroomNode = game->bedroom;
    game->FinishCleaning();
    ASSERT_TRUE(child().WaitUntil([&] { return Shown(bedroomNode.Get()); }, 10));
    // The bathroom's switch has run; the curtain is still there and fades over several frames.
    EXPECT_TRUE(Curtain());
    RunFor(0.05);
    EXPECT_TRUE(Curtain());
    ASSERT_TRUE(child().WaitUntil([&] { return !Curtain(); }, 3));
    ASSERT_TRUE(child().WaitUntil([&] { return RewardShown(); }, 5));
    // Mid-pop, the bathroom's kill must not cut it: the overlay still goes and the sticker is saved.
    game->faceState->OnFinish();
    EXPECT_EQ(SleepGameManager::lastStep + "/" + SleepGameManager::progress, "receive_reward/90");
    analytics->events.clear();
    world().Quit();
    const auto ends = Named("level_end");
    ASSERT_EQ(ends.size(), 1u);
    const std::vector<std::string> end = Values(*ends[0]);
    EXPECT_EQ(end[1] + "/" + end[2] + "/" + end[5], "receive_reward/90/quit");
}

TEST_F(Bedtime, ARewardPopOutlivesTheBathroomsKill) {
    SleepGameManager* game = Open();
    ASSERT_NE(game, nullptr);
    game->FinishSleep();
    ASSERT_TRUE(child().WaitUntil([&] { return RewardShown(); }, 5));
    game->faceState->OnFinish();
    ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 10));
    EXPECT_FALSE(RewardShown());
    EXPECT_EQ(Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
                  .listStickerOwner.size(),
              1u);
}

// A second visit's phases alone listen: the first visit's were removed with its panel.
TEST_F(Bedtime, ASecondVisitReactsOnceToEachEvent) {
    SleepGameManager* first = Open();
    ASSERT_NE(first, nullptr);
    Node* quit = Under(first, "Top/QuitButton");
    child().TapAt(InputDriver::CentreOf(quit));
    ASSERT_TRUE(child().WaitUntil([&] { return Content::MenuReachable(child()); }, 10));
    RunFor(1);
    ASSERT_TRUE(child().Tap("Screens/Menu/ItemBedtime"));
    SleepGameManager* second = nullptr;
    ASSERT_TRUE(child().WaitUntil([&] {
        second = dynamic_cast<SleepGameManager*>(Content::OpenPanel(child(), MiniGameName::SleepMiniGame));
        return second != nullptr && !Curtain();
    }));
    RunFor(0.5);
    auto* bus = Veko::EventDispatcher::Instance();
    EXPECT_EQ(bus->ParamsEventObserver()->ListenerCount<Veko::EventKey::Sleep_FinishFaceClean>(), 1u);
    EXPECT_EQ(bus->ParamsEventObserver()->ListenerCount<Veko::EventKey::Sleep_FinishTeethCleanFirst>(), 2u);
    EXPECT_EQ(bus->ParamsEventObserver()->ListenerCount<Veko::EventKey::Sleep_FinishTeethCleanEnd>(), 1u);
    // And the second visit starts again with Tobbin.
    EXPECT_TRUE(Shown(second->faceState->characterCleans[0]->GetNode()));
    EXPECT_FALSE(Shown(second->faceState->characterCleans[1]->GetNode()));
}

}  // namespace
