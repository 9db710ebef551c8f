// Whole-game runs from launch: loading, intro, menu, a mini-game visit and back, the album, the sticker
// reward and the no-connection popup, checked as a child and an analyst would see them.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <cstdlib>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include "content/Content.h"
#include "content/MiniGames.h"
#include "content/Shell.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/platform/Format.h"
#include "engine/platform/Network.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/RectTransform.h"
#include "game/advertising/AdsManager.h"
#include "game/analytics/GAManager.h"
#include "game/audio/AudioPlayer.h"
#include "game/framework/BinaryDataManager.h"
#include "game/framework/MyLocalData.h"
#include "game/minigames/bedtime/SleepGameManager.h"
#include "game/shell/InGamePanel.h"
#include "game/shell/IntroMenu.h"
#include "game/shell/LoadScenceManager.h"
#include "game/shell/MiniGamePanel.h"
#include "game/shell/PopUp.h"
#include "game/shell/SpashScreen.h"
#include "game/stickers/StickerManager.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {
using Params = std::vector<Analytics::Parameter>;

class ShellFlow : public Testing::TestWorld {
protected:
    void SetUp() override {
        GAManager::SetService(analytics);
        Content::RegisterAll(world());
        // These runs look at the shell around a visit, so the menu's bath and dining open their
        // placeholder panels.
        Content::UsePlaceholder(MiniGameName::BathMiniGame);
        Content::UsePlaceholder(MiniGameName::DiningMiniGame);
        world().LoadScene(Content::kFirstScene);
    }
    void TearDown() override {
        Network::SetReachabilityOverride(true);
        GAManager::SetService(nullptr);
    }

    bool Shown(const std::string& path) {
        Node* n = Find(path);
        return n != nullptr && n->ActiveInHierarchy();
    }
    // A panel of class P made by the panel stack (the templates under PanelHoldler do not count).
    template <class P>
    P* InHud(bool includeInactive = true) {
        Node* hud = Find("HUDSystem");
        return hud ? hud->GetComponentInChildren<P>(includeInactive) : nullptr;
    }
    InGamePanel* Flow() const { return FindObjectOfType<InGamePanel>(); }
    SpashDefaultTheme* Curtain() const {
        SpashScreen* s = FindObjectOfType<SpashScreen>();
        if (s == nullptr) return nullptr;
        for (const auto& t : s->listTheme) {
            if (t && t->GetNode()->ActiveSelf()) return dynamic_cast<SpashDefaultTheme*>(t.Get());
        }
        return nullptr;
    }
    void ToIntro() {
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Intro"); }));
    }
    void ToMenu() {
        ToIntro();
        ASSERT_TRUE(input().Tap("Screens/Intro/PlayButton"));
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    }
    // Taps the item and runs until its panel is shown and started.
    BathPlaceholder* OpenBath() {
        EXPECT_TRUE(input().Tap("Screens/Menu/ItemBath"));
        RunUntil([&] { return InHud<BathPlaceholder>(false) != nullptr && Curtain() == nullptr; });
        return InHud<BathPlaceholder>(false);
    }
    std::vector<Testing::RecordedEvent> Events(const std::string& name) const {
        std::vector<Testing::RecordedEvent> out;
        for (const auto& e : analytics->events) {
            if (e.name == name) out.push_back(e);
        }
        return out;
    }
    static std::vector<std::string> Names(const Params& params) {
        std::vector<std::string> out;
        for (const auto& p : params) out.push_back(p.first);
        return out;
    }
    static bool Playing(const std::vector<Veko::Audio::AudioPtr>& list, const std::string& clip) {
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& a) { return a && a->NameClip() == clip; });
    }
    std::vector<int> OwnedOnDisk() const {
        return Veko::BinaryData::BinaryDataManager::LoadData<Veko::BinaryData::MyData>("data.veko")
            .listStickerOwner;
    }

    // Draws the screen offscreen as a screenshot does (a still, every picture sharp at its size) and
    // returns the pixel (0xRRGGBB) at a screen point, origin bottom-left; with RT_SHOT_DIR set, also
    // writes the picture there as `name`.png for a person to look at.
    uint32_t Draw(const std::string& name, Vec2 at) {
        auto target = RenderTarget::Offscreen(Screen::Width(), Screen::Height());
        Presentation::Of(world()).RenderStill(*target);
        if (const char* dir = std::getenv("RT_SHOT_DIR"))
            target->SavePng(std::string(dir) + "/" + name + ".png");
        SDL_Surface* s = target->Surface();
        const int px = static_cast<int>(at.x), py = s->h - 1 - static_cast<int>(at.y);
        return static_cast<uint32_t*>(s->pixels)[py * (s->pitch / 4) + px] & 0xFFFFFF;
    }

    std::shared_ptr<Testing::RecordingAnalytics> analytics = std::make_shared<Testing::RecordingAnalytics>();
};

const std::vector<std::string> kEndOrder = {"mini_game", "last_step", "level_progress",
                                            "duration",  "ads_num",   "result"};
}  // namespace

TEST_F(ShellFlow, TheLoadingScreenLastsAtLeast2point2SecondsAndHandsOverOnce) {
    ASSERT_TRUE(RunUntil([&] { return log.Count("FristInit_StartLoad") > 0; }));
    const double started = Now();
    EXPECT_TRUE(Shown("LoadScenceManager/Lobby"));
    int handovers = 0;
    ASSERT_TRUE(RunUntil([&] { return Flow() != nullptr && LoadScenceManager::Instance->OnLoadCompleted; }));
    auto original = LoadScenceManager::Instance->OnLoadCompleted;
    LoadScenceManager::Instance->OnLoadCompleted = [&, original] {
        ++handovers;
        original();
    };
    auto* fill = Find("LoadScenceManager/Lobby/BarFill")->GetComponent<Image>();
    float fillAt2 = -1;
    ASSERT_TRUE(RunUntil([&] {
        if (fillAt2 < 0 && Now() - started >= 1.9) fillAt2 = fill->fillAmount;
        return Shown("Screens/Intro");
    }));
    EXPECT_GE(Now() - started, 2.2);
    EXPECT_LT(Now() - started, 2.4);
    EXPECT_GT(fillAt2, 0.75f);  // close to 0.8 near the end of the fill, before the jump to 1
    EXPECT_LE(fillAt2, 0.8f);
    EXPECT_EQ(fill->fillAmount, 1.0f);
    RunFor(5);
    EXPECT_EQ(handovers, 1);
    EXPECT_FALSE(Shown("LoadScenceManager/Lobby"));
    EXPECT_EQ(log.Count("FristInit_StartLoad"), 1);
    // The catalogue was loaded alongside.
    ASSERT_NE(ResourceData::Instance()->GameDataSO(), nullptr);
    EXPECT_EQ(ResourceData::Instance()->GameDataSO()->StickerList.size(), size_t(Content::kStickerCount));
}

TEST_F(ShellFlow, TheIntroGreetsWithItsVoiceMusicAndHappyLoop) {
    ToIntro();
    Step();
    auto* player = Veko::Audio::AudioPlayer::Instance();
    EXPECT_TRUE(Playing(player->listCurrentMusic, "Home"));
    EXPECT_TRUE(Playing(player->listCurrentSound, "Wellcome"));
    for (auto* who : world().FindObjectsOfType<IntroCharacter>())
        EXPECT_EQ(who->skeletonController->CurrentAnim(), "happy");
    // A tap on a character plays one tap animation, then the happy loop comes back.
    ASSERT_TRUE(input().Tap("Screens/Intro/RudeHolder/Tap"));
    auto* rude = Find("Screens/Intro/RudeHolder")->GetComponent<IntroCharacter>();
    const std::string tapped = rude->skeletonController->CurrentAnim();
    EXPECT_TRUE(tapped == "tap" || tapped == "dance") << tapped;
    ASSERT_TRUE(RunUntil([&] { return rude->skeletonController->CurrentAnim() == "happy"; }, 5));
}

TEST_F(ShellFlow, PlayLeadsToTheMenuBehindTheCurtainOnItsTimeline) {
    ToIntro();
    analytics->events.clear();
    ASSERT_TRUE(input().Tap("Screens/Intro/PlayButton"));
    const double t0 = Now();
    EXPECT_EQ(analytics->Names(), std::vector<std::string>{"button_click_play"});
    EXPECT_TRUE(analytics->events[0].parameters.empty());
    double covered = -1, opening = -1, hidden = -1, menuShown = -1;
    SpashDefaultTheme* theme = Curtain();
    ASSERT_NE(theme, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        const float a = theme->image->color.a;
        if (covered < 0 && a >= 1.0f) covered = Now() - t0;
        if (covered >= 0 && opening < 0 && a < 1.0f) opening = Now() - t0;
        if (menuShown < 0 && Shown("Screens/Menu")) menuShown = Now() - t0;
        if (opening >= 0 && !theme->GetNode()->ActiveSelf()) hidden = Now() - t0;
        // The curtain swallows touches: a second press on play, still under the fading picture, goes nowhere.
        if (Now() - t0 > 0.08 && Now() - t0 < 0.1) input().Tap("Screens/Intro/PlayButton");
        return hidden >= 0;
    }));
    const double frame = 1.0 / 60 * 4;  // frame times aside
    EXPECT_NEAR(covered, 0.2, frame);
    EXPECT_NEAR(menuShown, 0.2, frame);
    EXPECT_NEAR(opening, 1.2, frame);
    EXPECT_NEAR(hidden, 1.4, frame);
    EXPECT_FALSE(Shown("Screens/Intro"));
    EXPECT_EQ(Events("button_click_play").size(), 1u);
}

TEST_F(ShellFlow, AMenuItemLocksTheOthersZoomsTheSpotlightAndOpensItsPanelTwoSecondsLater) {
    ToMenu();
    analytics->events.clear();
    ASSERT_TRUE(input().Tap("Screens/Menu/ItemBath"));
    const double t0 = Now();
    for (const char* other : {"ItemLaundry", "ItemDining", "ItemBedtime"}) {
        EXPECT_FALSE(Find(std::string("Screens/Menu/") + other)->GetComponent<Button>()->interactable)
            << other;
    }
    EXPECT_TRUE(Shown("Screens/Menu/Mask"));
    Node* hole = Find("Screens/Menu/Mask/Hole");
    EXPECT_NEAR(hole->LocalScale().x, 8, 0.5f);
    RunFor(0.55);
    EXPECT_NEAR(hole->LocalScale().x, 1.2f, 1e-3f);
    EXPECT_NEAR(Find("Screens/Menu/ItemBath")->LocalScale().x, 1.2f, 1e-3f);
    input().Tap("Screens/Menu/ItemDining");  // locked: nothing
    double opened = -1;
    ASSERT_TRUE(RunUntil([&] {
        if (opened < 0 && InHud<BathPlaceholder>() != nullptr) opened = Now() - t0;
        return opened >= 0;
    }));
    EXPECT_NEAR(opened, 2.5, 0.05);
    EXPECT_EQ(InHud<DiningPlaceholder>(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return InHud<BathPlaceholder>(false) != nullptr && Curtain() == nullptr; }));
    EXPECT_FALSE(Shown("Screens/Menu"));
    auto* bath = InHud<BathPlaceholder>(false);
    EXPECT_EQ(bath->title->text, "Bath");  // the word on its menu card
    ASSERT_EQ(Events("level_start").size(), 1u);
    EXPECT_EQ(Events("level_start")[0].parameters, (Params{{"mini_game", "bath"}}));
}

TEST_F(ShellFlow, QuitComesBackToTheMenuAndEndsTheLevelWithBackOnce) {
    ToMenu();
    BathPlaceholder* bath = OpenBath();
    ASSERT_NE(bath, nullptr);
    RunFor(3.4);
    Ref<BathPlaceholder> visit = bath;
    ASSERT_TRUE(input().Tap("HUDSystem/" + bath->GetNode()->name + "/QuitButton"));
    bath->Quit();  // a second quit in the same visit does nothing
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    EXPECT_FALSE(visit);  // hidden as duplicated, so destroyed
    const auto ends = Events("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(Names(ends[0].parameters), kEndOrder);
    EXPECT_EQ(ends[0].parameters[0].second, "bath");
    EXPECT_EQ(ends[0].parameters[1].second, "choose");
    EXPECT_EQ(ends[0].parameters[2].second, "0");
    EXPECT_EQ(ends[0].parameters[3].second, "3");
    EXPECT_EQ(ends[0].parameters[5].second, "back");
    EXPECT_FALSE(Flow()->listComplete[0]);
    // The menu is usable again, and a second visit is a fresh panel.
    EXPECT_TRUE(Find("Screens/Menu/ItemLaundry")->GetComponent<Button>()->interactable);
    EXPECT_EQ(BathPlaceholder::Instance(), nullptr);
    BathPlaceholder* second = OpenBath();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(Ref<BathPlaceholder>(second).SameTarget(visit));
}

TEST_F(ShellFlow, AWonVisitSendsWinOnceSavesTheStickerAndItFliesInOnceOnTheNextMenu) {
    ToMenu();
    BathPlaceholder* bath = OpenBath();
    ASSERT_NE(bath, nullptr);
    analytics->events.clear();
    bath->Win();
    EXPECT_TRUE(Shown("RewardCanvas/Reward"));
    // The overlay takes every touch: the quit button under it cannot be pressed.
    ASSERT_TRUE(input().Tap("HUDSystem/" + bath->GetNode()->name + "/QuitButton"));
    EXPECT_EQ(Curtain(), nullptr);  // the press went nowhere: no way back has started
    std::vector<int> onDiskAtReturn;
    ASSERT_TRUE(RunUntil([&] { return !Shown("RewardCanvas/Reward"); }, 4));
    onDiskAtReturn = OwnedOnDisk();
    ASSERT_EQ(onDiskAtReturn.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    EXPECT_EQ(analytics->Names(), (std::vector<std::string>{"level_end"}));
    const auto& end = analytics->events[0].parameters;
    EXPECT_EQ(Names(end), kEndOrder);
    EXPECT_EQ(end[1].second, "receive_reward");
    EXPECT_EQ(end[2].second, "100");
    EXPECT_EQ(end[5].second, "win");
    EXPECT_TRUE(Flow()->listComplete[0]);
    // The fly-in: shown on this menu, then gone, and not again on the next one. Half way into the
    // button the sticker is still big enough to follow; it lands on the button's middle, in a sparkle.
    EXPECT_TRUE(Shown("RewardCanvas/Jump"));
    Node* flying = Find("RewardCanvas/Jump/Flying");
    const Rect button = RectTransform::Of(Find("Screens/Menu/AlbumButton"))->WorldRect();
    ASSERT_TRUE(RunUntil([&] {
        const Vec3 at = flying->Position();
        return std::abs(at.x - button.Center().x) < button.width;
    }));
    EXPECT_GT(flying->LocalScale().x, 0.6f);
    auto* sparkle = Find("RewardCanvas/JumpSparkle")->GetComponent<ParticleSystem>();
    ASSERT_TRUE(RunUntil([&] { return sparkle->ParticleCount() > 0; }, 2));
    EXPECT_NEAR(sparkle->GetNode()->Position().x, button.Center().x, 1);
    EXPECT_NEAR(sparkle->GetNode()->Position().y, button.Center().y, 1);
    ASSERT_TRUE(RunUntil([&] { return !Shown("RewardCanvas/Jump"); }, 3));
    ASSERT_TRUE(input().Tap("Screens/Menu/QuitButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Intro") && Curtain() == nullptr; }));
    ASSERT_TRUE(input().Tap("Screens/Intro/PlayButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    EXPECT_FALSE(Shown("RewardCanvas/Jump"));
}

TEST_F(ShellFlow, ACallbackAfterThePanelDiedDoesNothingButTheStickerIsSavedAndTheOverlayHides) {
    ToMenu();
    BathPlaceholder* bath = OpenBath();
    ASSERT_NE(bath, nullptr);
    bath->Win();
    Destroy(bath->GetNode());
    RunFor(3.5);
    EXPECT_FALSE(Shown("RewardCanvas/Reward"));
    EXPECT_EQ(OwnedOnDisk().size(), 1u);
    EXPECT_FALSE(Flow()->listComplete[0]);  // the dead panel's completion never ran
    EXPECT_EQ(Curtain(), nullptr);          // nor its way back
}

TEST_F(ShellFlow, AFailedDataLoadIsLoggedAndGoesBackToTheMenuWithoutStarting) {
    ToMenu();
    Find("PanelHoldler")->GetChild(0)->GetComponentInChildren<LoadData>(true)->namePath = "MiniGames/Missing";
    analytics->events.clear();
    ASSERT_TRUE(input().Tap("Screens/Menu/ItemBath"));
    RunFor(4.5);
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    EXPECT_EQ(log.Count(LogLevel::Error, "Failed to load data with key:MiniGames/Missing"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "its data did not load"), 1);
    EXPECT_EQ(InHud<BathPlaceholder>(), nullptr);
    EXPECT_TRUE(Events("level_start").empty());
    EXPECT_TRUE(Events("level_end").empty());
}

TEST_F(ShellFlow, TheAlbumOpensFromTheMenuAndQuitsBackToIt) {
    ToMenu();
    ASSERT_TRUE(input().Tap("Screens/Menu/AlbumButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Album") && Curtain() == nullptr; }));
    EXPECT_TRUE(Shown("Screens/Menu"));  // stays beneath
    EXPECT_TRUE(Shown("Screens/Album/Page0"));
    EXPECT_FALSE(Shown("Screens/Album/Page1"));
    EXPECT_FALSE(Shown("Screens/Album/LeftButton"));  // no stickers yet
    // The characters walk in to their places.
    RunFor(1);
    EXPECT_NEAR(Find("Screens/Album/RudeWalker")->Position().x, Find("Screens/Album/RudeSpot")->Position().x,
                1e-3f);
    ASSERT_TRUE(input().Tap("Screens/Album/QuitButton"));
    ASSERT_TRUE(RunUntil([&] { return !Shown("Screens/Album") && Curtain() == nullptr; }));
    EXPECT_TRUE(Shown("Screens/Menu"));
}

TEST_F(ShellFlow, TheNoConnectionPopupReappearsWhileOfflineAndStaysClosedOnceClosedOnline) {
    ToMenu();
    EXPECT_FALSE(Shown("PopUpManager/NoInternet/Holder"));
    Network::SetReachabilityOverride(false);
    RunFrames(2);
    EXPECT_TRUE(Shown("PopUpManager/NoInternet/Holder"));
    // Frozen time runs no fixed steps, so the close can be seen before the watch shows it again.
    Time::SetTimeScale(0);
    ASSERT_TRUE(input().Tap("PopUpManager/NoInternet/Holder/CloseButton"));
    EXPECT_FALSE(Shown("PopUpManager/NoInternet/Holder"));
    Time::SetTimeScale(1);
    RunFrames(2);
    EXPECT_TRUE(Shown("PopUpManager/NoInternet/Holder"));
    // Nothing is sent while offline, and nothing is queued for later.
    analytics->events.clear();
    InGamePanel::LogLevelStart("bath");
    InGamePanel::LogLeveEnd("bath", "choose", "0", "1", "0", "back");
    Network::SetReachabilityOverride(true);
    RunFrames(2);
    EXPECT_TRUE(Shown("PopUpManager/NoInternet/Holder"));  // stays up until closed
    ASSERT_TRUE(input().Tap("PopUpManager/NoInternet/Holder/CloseButton"));
    RunFor(2);
    EXPECT_FALSE(Shown("PopUpManager/NoInternet/Holder"));
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(ShellFlow, CompletingAllFourMiniGamesIsLoggedOnceAtTheFourthDistinctCompletion) {
    ToIntro();
    analytics->events.clear();
    const MiniGameName order[] = {MiniGameName::SleepMiniGame,   MiniGameName::SleepMiniGame,
                                  MiniGameName::BathMiniGame,    MiniGameName::DiningMiniGame,
                                  MiniGameName::WashingMiniGame, MiniGameName::BathMiniGame};
    std::vector<size_t> counts;
    for (MiniGameName m : order) {
        Flow()->LogCompleteMiniGame(m);
        counts.push_back(Events("completes_4_mini games").size());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{0, 0, 0, 0, 1, 1}));
    EXPECT_TRUE(Events("completes_4_mini games")[0].parameters.empty());
}

TEST_F(ShellFlow, AControllersInstanceWithNoLivePanelIsAbsentAndOpensNothing) {
    ToMenu();
    EXPECT_EQ(BathPlaceholder::Instance(), nullptr);
    EXPECT_EQ(InHud<BathPlaceholder>(), nullptr);
}

TEST_F(ShellFlow, TheRewardOverlayDrawsOverThePanelAndTheAlbumShowsTheStickersWon) {
    ToMenu();
    BathPlaceholder* bath = OpenBath();
    ASSERT_NE(bath, nullptr);
    const Vec2 corner{40, 40};  // away from the medal, on the panel's background
    const uint32_t panel = Draw("panel", corner);
    bath->Win();
    RunFor(1.2);  // the medal has grown in
    const uint32_t dimmed = Draw("reward", corner);
    EXPECT_NE(dimmed, panel);
    EXPECT_LT(dimmed & 0xFF, panel & 0xFF);  // darker under the overlay's dim backing
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    // Eight more stickers owned: the album fills its first page and shows the page buttons.
    auto& owned = Veko::BinaryData::MyLocalData::Instance()->LocalData().ListStickerOwner();
    for (int id = 0; owned.size() < 9; ++id) {
        if (std::find(owned.begin(), owned.end(), id) == owned.end()) owned.push_back(id);
    }
    RunFor(2);
    ASSERT_TRUE(input().Tap("Screens/Menu/AlbumButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Album") && Curtain() == nullptr; }));
    RunFor(1);
    EXPECT_TRUE(Shown("Screens/Album/LeftButton"));
    const Vec2 firstSlot = Camera::WorldToScreen(Find("Screens/Album/Page0/Slot0")->Position());
    const uint32_t slot = Draw("album", firstSlot);
    const Vec2 frameEdge =
        Camera::WorldToScreen(Find("Screens/Album/Page0/Frame0")->Position()) + Vec2{0, 80};
    EXPECT_NE(slot, Draw("album", frameEdge));  // a medal sits in the first slot
    ASSERT_TRUE(input().Tap("Screens/Album/RightButton"));
    EXPECT_TRUE(Shown("Screens/Album/Page1/Slot0"));  // the ninth sticker, on the second page
    EXPECT_FALSE(Shown("Screens/Album/Page1/Slot1"));
}

TEST_F(ShellFlow, QuittingTheApplicationDuringAVisitEndsTheLevelWithQuitAndItsMarkers) {
    ToMenu();
    ASSERT_NE(OpenBath(), nullptr);
    analytics->events.clear();
    world().Quit();
    ASSERT_EQ(analytics->Names(), std::vector<std::string>{"level_end"});
    const auto& end = analytics->events[0].parameters;
    EXPECT_EQ(Names(end), kEndOrder);
    EXPECT_EQ(end[1].second, "choose");
    EXPECT_EQ(end[5].second, "quit");
}

namespace {
// The whole tour of the shell's screens at one screen size: every picture drawn on the way is real art.
class ShellLook : public ShellFlow, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // Draws the screen (kept as `name`.png under RT_SHOT_DIR when set) and notes every shown image
    // whose picture is the painted placeholder.
    void Look(const std::string& name) {
        const auto [w, h] = GetParam();
        Draw(Format("{0}_{1}x{2}", name, w, h), {1, 1});
        for (Scene* scene : world().LoadedScenes()) {
            for (Node* root : scene->Roots()) {
                if (root->IsDestroyed()) continue;
                for (Image* image : root->GetComponentsInChildren<Image>()) {
                    if (image->sprite && image->sprite->placeholder)
                        placeholders.insert(name + ": " + image->sprite->name);
                }
            }
        }
    }
    // Opens the menu card `item`, looks at its panel and goes back to the menu.
    template <class P>
    void VisitPanel(const std::string& item, const std::string& name) {
        ASSERT_TRUE(input().Tap("Screens/Menu/" + item));
        ASSERT_TRUE(RunUntil([&] { return InHud<P>(false) != nullptr && Curtain() == nullptr; }));
        RunFor(0.5);
        Look(name);
        // The panel carries the word of the card that opened it.
        EXPECT_EQ(InHud<P>(false)->title->text,
                  Find("Screens/Menu/" + item + "/Label")->GetComponent<Text>()->text);
        ASSERT_TRUE(input().Tap("HUDSystem/" + InHud<P>(false)->GetNode()->name + "/QuitButton"));
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    }
    // The bedtime's own panel, once Tobbin's face is zoomed and the towel has come; then back.
    void VisitBedtime() {
        ASSERT_TRUE(input().Tap("Screens/Menu/ItemBedtime"));
        ASSERT_TRUE(
            RunUntil([&] { return InHud<SleepGameManager>(false) != nullptr && Curtain() == nullptr; }));
        RunFor(6);
        Look("panel_bedtime");
        ASSERT_TRUE(
            input().Tap("HUDSystem/" + InHud<SleepGameManager>(false)->GetNode()->name + "/Top/QuitButton"));
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    }
    // Opens the album from the menu, looks at it and goes back.
    void LookAtAlbum(const std::string& name) {
        ASSERT_TRUE(input().Tap("Screens/Menu/AlbumButton"));
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Album") && Curtain() == nullptr; }));
        RunFor(1.5);
        Look(name);
        ASSERT_TRUE(input().Tap("Screens/Album/QuitButton"));
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    }
    std::set<std::string> placeholders;
};
}  // namespace

TEST_P(ShellLook, EveryScreenOfTheShellDrawsRealPicturesAndNoPlaceholder) {
    Screen::SetSize(GetParam().first, GetParam().second);
    RunFor(1);
    Look("loading");
    ToIntro();
    RunFor(1);
    Look("intro");
    ASSERT_TRUE(input().Tap("Screens/Intro/PlayButton"));
    ASSERT_TRUE(RunUntil([&] { return Curtain() != nullptr; }));
    RunFor(0.4);
    Look("curtain");
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    RunFor(0.5);
    Look("menu");
    LookAtAlbum("album_empty");
    ASSERT_TRUE(input().Tap("Screens/Menu/ItemBath"));
    RunFor(0.8);
    Look("spotlight");
    ASSERT_TRUE(RunUntil([&] { return InHud<BathPlaceholder>(false) != nullptr && Curtain() == nullptr; }));
    Look("panel_bath");
    InHud<BathPlaceholder>(false)->Win();
    RunFor(0.3);
    Look("reward_0.3s");
    RunFor(0.8);
    Look("reward_1.1s");
    RunFor(1.4);
    Look("reward_2.5s");
    // The sticker flies from the middle of the menu into the album button.
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Shown("RewardCanvas/Jump"); }));
    RunFor(1.1);
    Look("flyin");
    RunFor(0.45);
    Look("flyin_landing");
    ASSERT_TRUE(RunUntil([&] { return !Shown("RewardCanvas/Jump"); }));
    VisitPanel<BathPlaceholder>("ItemBath", "panel_bath_again");
    VisitPanel<DiningPlaceholder>("ItemDining", "panel_dining");
    VisitBedtime();
    LookAtAlbum("album");
    for (size_t count : {3, 12}) {
        auto& owned = Veko::BinaryData::MyLocalData::Instance()->LocalData().ListStickerOwner();
        for (int id = 0; owned.size() < count; ++id) {
            if (std::find(owned.begin(), owned.end(), id) == owned.end()) owned.push_back(id);
        }
        LookAtAlbum(Format("album_{0}", count));
    }
    for (int theme = 0; theme < 4; ++theme) {
        SpashScreen::Instance()->CallSpash([] {}, [] {}, 1, static_cast<SpashTheme>(theme));
        RunFor(0.1);  // half way through its fade in
        Look(Format("curtain{0}", theme));
        ASSERT_TRUE(RunUntil([&] { return Curtain() == nullptr; }));
    }
    Network::SetReachabilityOverride(false);
    RunFor(0.5);
    Look("offline");
    EXPECT_TRUE(placeholders.empty()) << ::testing::PrintToString(placeholders);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Picture missing"), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "not a usable SVG"), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShellLook, ::testing::Values(std::pair{1280, 720}, std::pair{2048, 1536}),
                         [](const auto& info) {
                             return Format("{0}x{1}", info.param.first, info.param.second);
                         });

TEST_F(ShellFlow, OfflineTheNoticeSitsInACornerClearOfTheCardsAndACardStillOpensItsGame) {
    Network::SetReachabilityOverride(false);  // as with --offline, from the start
    ToMenu();
    RunFrames(2);
    ASSERT_TRUE(Shown("PopUpManager/NoInternet/Holder"));
    auto bounds = [&](const std::string& path) { return RectTransform::Of(Find(path))->WorldRect(); };
    for (const std::string part : {"Holder/Card", "Holder/CloseButton"}) {
        const Rect notice = bounds("PopUpManager/NoInternet/" + part);
        for (const char* item : {"ItemBath", "ItemLaundry", "ItemDining", "ItemBedtime"}) {
            const Rect card = bounds(std::string("Screens/Menu/") + item);
            const bool apart = notice.XMax() < card.x || card.XMax() < notice.x || notice.YMax() < card.y ||
                               card.YMax() < notice.y;
            EXPECT_TRUE(apart) << part << " covers " << item;
        }
    }
    analytics->events.clear();
    BathPlaceholder* bath = OpenBath();
    ASSERT_NE(bath, nullptr);
    EXPECT_TRUE(bath->GetNode()->ActiveInHierarchy());
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(ShellFlow, ATouchOnEmptySpaceSparklesAndATouchOnAButtonDoesNot) {
    ToMenu();
    Node* spot = Find("TouchSparkle/SparkleSpot");
    ASSERT_NE(spot, nullptr);
    const Vec3 before = spot->Position();
    ASSERT_TRUE(input().Tap("Screens/Menu/AlbumButton"));
    EXPECT_EQ(spot->Position(), before);  // a button answers by itself
    // Between the two middle cards there is only the background.
    const Vec3 gap = Find("Screens/Menu/Background")->Position() + Vec3{0, -0.5f, 0};
    input().PressAt(gap);
    input().ReleaseAt(gap);
    EXPECT_NEAR(spot->Position().x, gap.x, 1e-3f);
    EXPECT_NEAR(spot->Position().y, gap.y, 1e-3f);
}

// Checked between frames too, where a screenshot or the window's next present sees the screen.
TEST_F(ShellFlow, NoCurtainShowsBeforeTheFirstChangeOfScreen) {
    bool curtainShown = false;
    const auto check = world().AddSystem(FramePhase::Draw, [&] { curtainShown |= Curtain() != nullptr; });
    ASSERT_TRUE(RunUntil([&] {
        curtainShown |= Curtain() != nullptr;
        return Shown("Screens/Intro");
    }));
    world().RemoveSystem(check);
    EXPECT_FALSE(curtainShown);
}

TEST_F(ShellFlow, AMiniGameWhosePanelCannotBeMadeLogsAndGivesTheMenuBack) {
    ToMenu();
    InGamePanel::SetPanelOpener(MiniGameName::BathMiniGame, [](InGamePanel&) { return nullptr; });
    ASSERT_TRUE(input().Tap("Screens/Menu/ItemBath"));
    RunFor(3);
    InGamePanel::SetPanelOpener(MiniGameName::BathMiniGame, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "no panel"), 1);
    EXPECT_FALSE(Shown("Screens/Menu/Mask"));
    for (const char* item : {"ItemBath", "ItemLaundry", "ItemDining", "ItemBedtime"})
        EXPECT_TRUE(Find(std::string("Screens/Menu/") + item)->GetComponent<Button>()->interactable) << item;
    EXPECT_NEAR(Find("Screens/Menu/ItemBath")->LocalScale().x, 1.0f, 1e-3f);
    // The menu works again: the dining item opens its mini-game.
    ASSERT_TRUE(input().Tap("Screens/Menu/ItemDining"));
    EXPECT_TRUE(RunUntil([&] { return InHud<DiningPlaceholder>(false) != nullptr && Curtain() == nullptr; }));
}

// A child's double tap: once an item is chosen, the menu's other controls no longer answer, and the
// chosen mini-game opens as if nothing else had been pressed.
TEST_F(ShellFlow, OnceAnItemIsChosenTheMenusOtherControlsDoNotAnswer) {
    for (const char* other : {"Screens/Menu/QuitButton", "Screens/Menu/AlbumButton"}) {
        SCOPED_TRACE(other);
        ToMenu();
        ASSERT_TRUE(input().Tap("Screens/Menu/ItemBath"));
        RunFor(0.1);
        input().Tap(other);
        ASSERT_TRUE(
            RunUntil([&] { return InHud<BathPlaceholder>(false) != nullptr && Curtain() == nullptr; }));
        EXPECT_FALSE(Shown("Screens/Intro"));
        EXPECT_FALSE(Shown("Screens/Album"));
        EXPECT_FALSE(Shown("Screens/Menu"));
        EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
        // Quitting the visit brings the whole menu back, every control answering.
        InHud<BathPlaceholder>(false)->Quit();
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
        EXPECT_TRUE(Find("Screens/Menu/QuitButton")->GetComponent<Button>()->interactable);
        EXPECT_TRUE(Find("Screens/Menu/AlbumButton")->GetComponent<Button>()->interactable);
        ASSERT_TRUE(input().Tap("Screens/Menu/QuitButton"));
        ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Intro") && Curtain() == nullptr; }));
    }
}

TEST_F(ShellFlow, AMiniGamesQuitButtonStillPlaysItsClickSound) {
    ToMenu();
    BathPlaceholder* bath = OpenBath();
    ASSERT_NE(bath, nullptr);
    auto* player = Veko::Audio::AudioPlayer::Instance();
    ASSERT_TRUE(input().Tap("HUDSystem/" + bath->GetNode()->name + "/QuitButton"));
    EXPECT_TRUE(Playing(player->listCurrentSound, "Button"));
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    EXPECT_EQ(Events("level_end").size(), 1u);
}

// Play on the intro and Back on the menu change the screen, which stops the sounds of the screen left
// behind; the click of the tap that did it is still heard.
TEST_F(ShellFlow, PlayAndTheMenusBackStillPlayTheirClickSound) {
    ToMenu();
    auto* player = Veko::Audio::AudioPlayer::Instance();
    struct Step {
        const char* button;
        const char* leadsTo;
    };
    for (const Step step : {Step{"Screens/Menu/QuitButton", "Screens/Intro"},
                            Step{"Screens/Intro/PlayButton", "Screens/Menu"}}) {
        SCOPED_TRACE(step.button);
        ASSERT_TRUE(input().Tap(step.button));
        EXPECT_TRUE(Playing(player->listCurrentSound, "Button"));
        RunFrames(3);  // the curtain is closing over the screen left behind
        EXPECT_NE(Curtain(), nullptr);
        EXPECT_TRUE(Playing(player->listCurrentSound, "Button"));
        ASSERT_TRUE(RunUntil([&] { return Shown(step.leadsTo) && Curtain() == nullptr; }));
    }
}

TEST_F(ShellFlow, TheAdvertisingHostIsPreloadedAtStartUpUnderItsPersistentNode) {
    ToMenu();
    ASSERT_NE(OpenBath(), nullptr);
    InHud<BathPlaceholder>(false)->Quit();  // the way back asks for a break
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    auto* ads = FindObjectOfType<AdsManager>();
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(ads->GetNode()->GetParent(), nullptr);
    EXPECT_EQ(ads->GetNode()->GetParent()->name, "Bootstrap");
    EXPECT_TRUE(ads->GetNode()->SurvivesSceneLoad());
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find("AdsManager"), std::string::npos) << line.text;
}

TEST_F(ShellFlow, ThePhysicalBackLeavesAMiniGameLikeItsQuitButtonAndIsHeldWhereBackIsDisabled) {
    ToMenu();
    BathPlaceholder* bath = OpenBath();
    ASSERT_NE(bath, nullptr);
    Ref<BathPlaceholder> visit = bath;
    bath->physicBackEnable = false;
    HUDSystem::Instance()->Back();
    RunFor(2);
    EXPECT_TRUE(visit && visit->GetNode()->ActiveInHierarchy());
    EXPECT_TRUE(Events("level_end").empty());

    bath->physicBackEnable = true;
    HUDSystem::Instance()->Back();
    HUDSystem::Instance()->Back();  // a second press on the way out does nothing more
    ASSERT_TRUE(RunUntil([&] { return Shown("Screens/Menu") && Curtain() == nullptr; }));
    EXPECT_FALSE(visit);
    const auto ends = Events("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].parameters[5].second, "back");
    EXPECT_TRUE(Find("Screens/Menu/ItemLaundry")->GetComponent<Button>()->interactable);
}
