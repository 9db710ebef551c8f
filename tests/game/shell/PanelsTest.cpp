// The shell's building blocks: the panel stack and its show types, popups, the buttons' feel and the
// curtain's timing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/Buttons.h"
#include "game/shell/LoadScenceManager.h"
#include "game/shell/Panel.h"
#include "game/shell/PopUp.h"
#include "game/shell/SpashScreen.h"
#include "tests/support/TestWorld.h"

using namespace Engine;
using ShowType = HUDSystem::ShowType;

namespace {
struct PanelA : Panel {};
// The answer to PhysicBackEnable can be switched, so a test can have Back refused and then allowed
// on the same panel.
struct PanelB : Panel {
    bool back = true;
    bool PhysicBackEnable() const override { return back; }
};
struct Orphan : Panel {};  // no template

class PanelStackTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        BuildScope build;
        auto* holder = Node::Create("PanelHoldler")->AddComponent<PanelHoldler>();
        for (Node* t : {Node::Create("A", holder->GetNode()), Node::Create("B", holder->GetNode())}) {
            if (t->name == "A")
                t->AddComponent<PanelA>();
            else
                t->AddComponent<PanelB>();
            // The templates stay inactive, so a panel seen active in a test was shown by the HUD.
            t->SetActive(false);
            holder->listPanel.push_back(t);
        }
        hud = Node::Create("HUD")->AddComponent<HUDSystem>();
    }
    HUDSystem* hud = nullptr;
};
}  // namespace

TEST_F(PanelStackTest, ShowTypesTreatThePanelBelowAsNamed) {
    // aBack: A is shown again once B is hidden. A dismissed panel has left the stack, so nothing brings
    // it back.
    struct Case {
        // With DissmissCurrent, showing B takes A off the stack: depth 1, and hiding B leaves it
        // empty. With PauseCurrent A is hidden but keeps its place: depth 2, and hiding B brings
        // it back. The other two types leave A visible under B.
        ShowType type;
        bool aShown;
        size_t depth;
        bool aBack;
    };
    for (const Case c :
         {Case{ShowType::DissmissCurrent, false, 1, false}, Case{ShowType::PauseCurrent, false, 2, true},
          Case{ShowType::KeepCurrent, true, 2, true}, Case{ShowType::Duplicate, true, 2, true}}) {
        // Empties the stack left by the case before, so that the depth counts only this case's A
        // and B.
        hud->HideAll();
        Panel* a = hud->Show<PanelA>();
        Panel* b = hud->Show<PanelB>({}, c.type);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->GetNode()->ActiveSelf());
        EXPECT_EQ(a->GetNode()->ActiveSelf(), c.aShown) << static_cast<int>(c.type);
        EXPECT_EQ(hud->activing.size(), c.depth) << static_cast<int>(c.type);
        hud->Hide<PanelB>();
        EXPECT_EQ(a->GetNode()->ActiveSelf(), c.aBack) << static_cast<int>(c.type);
        // B must be gone in every case: either nothing is left, as after a dismissal, or A is on
        // top again.
        EXPECT_TRUE(hud->activing.empty() || hud->activing.back().Get() == a);
    }
}

TEST_F(PanelStackTest, KeepCurrentOnAStackedPanelOnlyShowsItAgainWhileDuplicateMakesADistinctCopy) {
    Panel* a = hud->Show<PanelA>();
    EXPECT_EQ(hud->Show<PanelA>({}, ShowType::KeepCurrent), a);
    EXPECT_EQ(hud->activing.size(), 1u);
    a->tapToHide = false;  // state the copy must carry
    Panel* copy = hud->Show<PanelA>({}, ShowType::Duplicate);
    ASSERT_NE(copy, a);
    EXPECT_FALSE(copy->tapToHide);
    EXPECT_EQ(hud->activing.size(), 2u);
}

TEST_F(PanelStackTest, HidingADuplicatedPanelDestroysItAndTheNextShowMakesANewOne) {
    Panel* a = hud->Show<PanelA>();
    a->Hide();
    EXPECT_FALSE(a->GetNode()->ActiveSelf());
    EXPECT_EQ(hud->Show<PanelA>({}, ShowType::KeepCurrent), a);  // reused
    // A Ref turns false once its target is destroyed, which the raw pointer a cannot tell. After
    // the Hide below, a must not be used any more.
    Ref<Panel> old = a;
    // Passing true marks the panel as duplicated, so this Hide destroys it, while the plain Hide
    // above only deactivated it for reuse.
    a->Show({}, true);
    a->Hide();
    EXPECT_FALSE(old);
    Panel* fresh = hud->Show<PanelA>();
    ASSERT_NE(fresh, nullptr);
    // Compared through Refs because the new panel may be given the address of the destroyed one,
    // in which case raw pointers would be equal by chance.
    EXPECT_FALSE(Ref<Panel>(fresh).SameTarget(old));
}

TEST_F(PanelStackTest, VisitsLeaveNoDeadPanelsOnTheStack) {
    for (int visit = 0; visit < 30; ++visit) {
        Panel* copy = hud->Show<PanelA>({}, ShowType::Duplicate);
        ASSERT_NE(copy, nullptr);
        copy->Show({}, true);
        copy->Hide();  // a duplicated panel is destroyed when hidden
        Step();
    }
    // The limits do not depend on the number of visits: a list that kept its destroyed copies
    // would hold about 30 entries by now.
    EXPECT_LE(hud->panels.size(), 2u);
    EXPECT_LE(hud->activing.size(), 1u);
    EXPECT_NE(hud->Show<PanelA>({}, ShowType::Duplicate), nullptr);
}

TEST_F(PanelStackTest, BackRespectsThePanelAndErrorsChangeNothing) {
    hud->Show<PanelA>();
    // KeepCurrent leaves A on the stack below B. That gives the depth of 2 which both the refused
    // Back and the failed Hide must leave alone.
    auto* b = static_cast<PanelB*>(hud->Show<PanelB>({}, ShowType::KeepCurrent));
    b->back = false;
    hud->Back();
    EXPECT_EQ(hud->activing.size(), 2u);
    hud->Hide<PanelA>();  // not on top
    EXPECT_EQ(log.Count(LogLevel::Error, "[Menu] PanelA is not in current activing!"), 1);
    EXPECT_EQ(hud->activing.size(), 2u);
    b->back = true;
    hud->Back();
    EXPECT_EQ(hud->activing.size(), 1u);
    // With no template for the type, Show returns null and logs an error naming UI/Orphan, so
    // callers have to check the result.
    EXPECT_EQ(hud->Show<Orphan>(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "UI/Orphan"), 1);
}

// ---- popups

namespace {
struct CountingPopUp : PopUp {
    int shows = 0, hides = 0;
    void OnShow() override { ++shows; }
    void OnHide() override { ++hides; }
};
}  // namespace

TEST_F(PanelStackTest, PopupsShowOneAtATimeAndHideThroughTheirCloseControl) {
    CountingPopUp* popup = nullptr;
    PopUpManager* manager = nullptr;
    {
        BuildScope build;
        manager = Node::Create("PopUps")->AddComponent<PopUpManager>();
        popup = Node::Create("NoInternet", manager->GetNode())->AddComponent<CountingPopUp>();
        popup->holder = Node::Create("Holder", popup->GetNode());
        manager->listPopup.push_back({PoupName::NoInternet, popup});
    }
    RunFrames(1);
    EXPECT_EQ(popup->hides, 0);  // a fresh manager hides all without an OnHide
    EXPECT_FALSE(manager->CheckPopUpActive(PoupName::NoInternet));
    manager->ShowPopUp(PoupName::NoInternet);
    // Taken as a baseline so that only the later steps are counted: showing the popup again adds
    // one hide, and closing it adds the second.
    const int hides = popup->hides;  // the check above made it the current row, so it was told to hide
    manager->ShowPopUp(PoupName::NoInternet);  // shown again: hidden and re-shown
    EXPECT_TRUE(manager->CheckPopUpActive(PoupName::NoInternet));
    EXPECT_EQ(popup->shows, 2);
    EXPECT_EQ(popup->hides, hides + 1);
    popup->Hide();
    EXPECT_FALSE(manager->CheckPopUpActive(PoupName::NoInternet));
    EXPECT_EQ(popup->hides, hides + 2);
}

// ---- buttons

namespace {
class ShellButtonTest : public Testing::TestWorld {
protected:
    // Btn is the later sibling and covers the middle of the larger Under. A click that Btn lets
    // through therefore reaches Under, and the two counters tell which of them received it.
    void SetUp() override {
        BuildScope build;
        Node* ui = Node::Create("UI");
        ui->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
        ui->AddComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceOverlay;
        Node* under = Node::Create("Under", ui);
        RectTransform::Ensure(under)->SetSizeDelta({400, 400});
        under->AddComponent<Image>();
        under->AddComponent<Button>()->onClick.AddListener([this] { ++underClicks; });
        Node* n = Node::Create("Btn", ui);
        RectTransform::Ensure(n)->SetSizeDelta({200, 200});
        n->AddComponent<Image>();
        button = n->AddComponent<ButtonBase>();
        button->onClick.Add([this] { ++clicks; });
    }
    ButtonBase* button = nullptr;
    int clicks = 0, underClicks = 0;
};
}  // namespace

TEST_F(ShellButtonTest, HoldingSwellsTo105PercentAndReleaseSnapsBackAndFires) {
    RunFrames(1);
    ASSERT_TRUE(input().Press("UI/Btn"));
    RunFor(0.2);
    EXPECT_NEAR(button->GetNode()->LocalScale().x, 1.05f, 1e-4f);
    ASSERT_TRUE(input().Release("UI/Btn"));
    // Compared exactly and without waiting after the release: a tween back to 1 would still be on
    // its way here.
    EXPECT_EQ(button->GetNode()->LocalScale().x, 1.0f);
    EXPECT_EQ(clicks, 1);
    // A press that leaves the button does not fire, and scales back on release.
    input().Press("UI/Btn");
    RunFor(0.2);
    input().ReleaseAt({4, 3, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetNode()->LocalScale().x, 1.0f);
}

TEST_F(ShellButtonTest, OnceOnlyFiresOnceUntilReArmedAndANonInteractableOneDoesNothing) {
    RunFrames(1);
    button->invokeOnce = true;
    input().Tap("UI/Btn");
    input().Tap("UI/Btn");
    EXPECT_EQ(clicks, 1);
    // Disabling and enabling the component re-arms it, so the next tap counts as click 2.
    button->SetEnabled(false);
    button->SetEnabled(true);
    input().Tap("UI/Btn");
    EXPECT_EQ(clicks, 2);
    // Re-armed here so that the missing third click can only come from interactable being false,
    // not from the single shot being used up.
    button->ResetInvokeState();
    button->interactable = false;
    input().Press("UI/Btn");
    RunFor(0.2);
    EXPECT_EQ(button->GetNode()->LocalScale().x, 1.0f);
    input().Release("UI/Btn");
    EXPECT_EQ(clicks, 2);
}

// The swell beside a button that is locked (menu cards while one of them opens) stays still until the
// button is unlocked.
TEST_F(ShellButtonTest, ALockedButtonBesideItKeepsItFromSwelling) {
    // The lock is on a second button component on the same node. The ButtonBase itself stays
    // interactable, so the lack of a swell must come from its neighbour.
    auto* locked = button->GetNode()->AddComponent<Button>();
    locked->interactable = false;
    RunFrames(1);
    input().Press("UI/Btn");
    RunFor(0.2);
    EXPECT_EQ(button->GetNode()->LocalScale().x, 1.0f);
    input().Release("UI/Btn");
    locked->interactable = true;
    input().Press("UI/Btn");
    RunFor(0.2);
    EXPECT_NEAR(button->GetNode()->LocalScale().x, 1.05f, 1e-4f);
    input().Release("UI/Btn");
}

TEST_F(ShellButtonTest, ATransparentCornerOfAnAlphaHitButtonGoesToWhatLiesBelow) {
    auto* image = button->GetComponent<Image>();
    image->sprite = Sprites::Get("Shell/round_button");  // a rounded placeholder: clear corners
    button->GetNode()->AddComponent<Veko::Common::AlphaHit>();
    RunFrames(1);
    EXPECT_EQ(image->alphaHitTestMinimumThreshold, 0.1f);
    Vec3 centre;
    ASSERT_TRUE(input().Find("UI/Btn", centre));
    // The button reaches 100 units from its centre, so an offset of 98 lies 2 units inside both
    // edges of one corner, where the sprite is clear. Under reaches 200 units and still covers
    // that point. The lossy scale turns canvas units into screen pixels.
    const Vec2 corner = Vec2{centre.x, centre.y} + Vec2{-98, 98} * button->GetNode()->LossyScale().x;
    input().PressScreen(corner);
    input().ReleaseScreen(corner);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(underClicks, 1);
}

TEST_F(ShellButtonTest, AScaleBtnPulsesUntilTappedThenRestsAtItsScale) {
    Node* n = button->GetNode();
    auto* plain = n->AddComponent<Button>();
    ScaleBtn* pulse = nullptr;
    {
        BuildScope build;
        Node* host = Node::Create("Pulse");
        // The host is kept inactive until scaleBtn and scaleValue are set, so the pulse first
        // becomes active with both in place. It sits on its own node and scales the button's node.
        host->SetActive(false);
        pulse = host->AddComponent<ScaleBtn>();
        pulse->scaleBtn = plain;
        pulse->scaleValue = 1.1f;
        host->SetActive(true);
    }
    // One pulse takes a second: 0.5 s up to 1.1 and 0.5 s back to 1.
    RunFor(0.5);
    EXPECT_NEAR(n->LocalScale().x, 1.1f, 0.01f);
    RunFor(0.5);
    EXPECT_NEAR(n->LocalScale().x, 1.0f, 0.01f);
    // A quarter of a second into the next swell the scale is between 1 and 1.1, so an exact 1
    // right after the click comes from the click and not from the pulse passing through its low
    // point.
    RunFor(0.25);
    plain->onClick.Invoke();
    EXPECT_EQ(n->LocalScale().x, 1.0f);
    // Waits again to show that the pulse does not resume; a running one would have moved the scale
    // away from 1.
    RunFor(0.3);
    EXPECT_EQ(n->LocalScale().x, 1.0f);
    EXPECT_FALSE(pulse->Pulsing());
}

// ---- the curtain

namespace {
class CurtainTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        BuildScope build;
        Node* root = Node::Create("SpashScreen");
        curtain = root->AddComponent<SpashScreen>();
        for (int i = 0; i < 4; ++i) {
            Node* n = Node::Create("Theme" + std::to_string(i), root);
            auto* theme = n->AddComponent<SpashDefaultTheme>();
            theme->image = n->AddComponent<Image>();
            curtain->listTheme.push_back(theme);
        }
    }
    // Index of the first active theme, or -1 when the curtain is away. If several themes were
    // active at once, the lowest index would hide the others.
    int Shown() const {
        for (size_t i = 0; i < curtain->listTheme.size(); ++i) {
            if (curtain->listTheme[i]->GetNode()->ActiveSelf()) return static_cast<int>(i);
        }
        return -1;
    }
    SpashScreen* curtain = nullptr;
};
}  // namespace

TEST_F(CurtainTest, WithNoHoldItOpensOneFrameAfterCoveringAndACompletedTaskActsLikeNoOnInit) {
    RunFrames(1);
    uint64_t coveredFrame = 0, openFrame = 0;
    // The opening action comes first in the argument list although it runs last; the set-up action
    // follows it, then the hold in seconds.
    curtain->CallSpash([&] { openFrame = Frame(); }, [&] { coveredFrame = Frame(); }, 0);
    RunFor(0.5);
    ASSERT_GT(coveredFrame, 0u);
    EXPECT_EQ(openFrame, coveredFrame + 1);
    int opened = 0;
    curtain->CallSpash([&] { ++opened; }, Task::Completed(), 0, SpashTheme::Theme3);
    // Read without stepping a frame: the theme is already active when CallSpash returns.
    EXPECT_EQ(Shown(), 3);
    RunFor(0.6);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Shown(), -1);
}

TEST_F(CurtainTest, ATaskThatNeverCompletesLeavesTheCurtainClosed) {
    RunFrames(1);
    int opened = 0;
    curtain->CallSpash([&] { ++opened; }, Task::Pending(), 1);
    // Far longer than the fade-in and the hold of 1 s together, so only the pending task can be
    // keeping the curtain closed.
    RunFor(5);
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(Shown(), 0);
    EXPECT_EQ(static_cast<SpashDefaultTheme*>(curtain->listTheme[0].Get())->image->color.a, 1.0f);
}

TEST_F(CurtainTest, RandomPicksEveryThemeWithAboutEqualChance) {
    RunFrames(1);
    int counts[4] = {};
    for (int i = 0; i < 400; ++i) {
        curtain->CallSpash(nullptr, nullptr, 0, SpashTheme::Random);
        // No frame is stepped between calls, so each call must put the previous theme away at
        // once. Otherwise Shown would keep reporting the lowest index still active and the counts
        // would lean towards it.
        ++counts[Shown()];
    }
    // 400 calls over four themes give 100 each on average, with a standard deviation of about 8.7.
    // A margin of 35 is about four deviations, so a fair choice very rarely fails.
    for (int c : counts) EXPECT_NEAR(c, 100, 35);
}

// Calls that overlap, on one theme or on several, each run their own set-up when their own fade-in
// would end and their own opening after their own hold, once; the latest call's curtain covers the
// screen when its set-up runs, and the curtain is put away at the end.
TEST_F(CurtainTest, OverlappingCallsEachRunTheirActionsOnceAtTheirOwnTimes) {
    struct Call {
        double at;  // seconds after the first call
        SpashTheme theme;
        int hold;
        bool task = false;
    };
    struct Case {
        const char* name;
        std::vector<Call> calls;
    };
    // The start times fall in the fade-in, hold or fade-out of an earlier call. In the third case
    // the second call has no hold, so it is due to open before the first one. In the fourth, the
    // second call is due at 0.5 + 1 + FadeSeconds, and the third, at 1.75, is placed right after
    // that.
    const Case cases[] = {
        {"a second theme during the first's fade-in",
         {{0, SpashTheme::Theme1, 1}, {0.1, SpashTheme::Theme2, 1}}},
        {"the same theme just before the first opens",
         {{0, SpashTheme::Default, 1}, {1.1, SpashTheme::Default, 1}}},
        {"the same theme during the first's fade-in",
         {{0, SpashTheme::Default, 1}, {0.1, SpashTheme::Default, 0}}},
        {"a new call just after the late opening of two overlapped calls",
         {{0, SpashTheme::Default, 1}, {0.5, SpashTheme::Default, 1}, {1.75, SpashTheme::Default, 1, true}}},
        {"a new call during the fade-out", {{0, SpashTheme::Theme3, 0}, {0.3, SpashTheme::Theme3, 0}}},
    };
    const double frame = 1.0 / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Idle time and a cleared log separate the cases, so neither a curtain nor a message from
        // an earlier one counts here.
        RunFor(2);
        log.Clear();
        const size_t n = c.calls.size();
        // Lists of times instead of flags, so that an action which runs twice is noticed as well
        // as one that never runs.
        std::vector<std::vector<double>> covered(n), opened(n);
        std::vector<bool> coveredShown(n, false);
        const double t0 = Now();
        // Steps up to the call's time. The half frame of slack keeps a rounding error in the clock
        // from adding a step: for 0.1 s at 60 frames a second the loop ends after six steps.
        for (size_t i = 0; i < n; ++i) {
            while (Now() - t0 < c.calls[i].at - frame / 2) Step();
            const double start = Now();
            // The actions run in later frames, when this pass of the loop is over, so i and start
            // are captured by value. What is captured by reference lives until the end of the
            // case.
            auto onInit = [&, i, start] {
                covered[i].push_back(Now() - start);
                const int shown = Shown();
                coveredShown[i] =
                    shown >= 0 &&
                    static_cast<SpashDefaultTheme*>(curtain->listTheme[size_t(shown)].Get())->image->color.a >
                        0.99f;
            };
            auto onOpen = [&, i, start] { opened[i].push_back(Now() - start); };
            if (c.calls[i].task)
                curtain->CallSpash(onOpen, Task::Completed(), c.calls[i].hold, c.calls[i].theme);
            else
                curtain->CallSpash(onOpen, onInit, c.calls[i].hold, c.calls[i].theme);
        }
        RunFor(4);
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE("call " + std::to_string(i));
            EXPECT_EQ(opened[i].size(), 1u);
            // The size is checked again because EXPECT_EQ does not stop the test, and reading the
            // first entry of an empty list would be undefined.
            if (opened[i].size() == 1) {
                // Times run from the call's own start, not from the first call: a hold of 1 is due
                // at FadeSeconds + 1 however many calls overlap it. Four frames are allowed for
                // stepping.
                EXPECT_NEAR(opened[i][0], SpashDefaultTheme::FadeSeconds + c.calls[i].hold, 4 * frame);
            }
            if (c.calls[i].task) continue;  // the task form has no set-up action of its own
            EXPECT_EQ(covered[i].size(), 1u);
            if (covered[i].size() == 1) {
                EXPECT_NEAR(covered[i][0], SpashDefaultTheme::FadeSeconds, 3 * frame);
            }
        }
        // The flag is written only by the set-up action, so it would stay false for a last call in
        // the task form.
        if (!c.calls[n - 1].task) {
            EXPECT_TRUE(coveredShown[n - 1]);
        }
        EXPECT_EQ(Shown(), -1);
        EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    }
}

// ---- the loading scene's manager

TEST_F(PanelStackTest, ASecondLoadingManagerDoesNotReplaceTheFirstButAppliesTheSettingsAgain) {
    world().RegisterScene("SampleScene", [](Scene&) { Node::Create("game"); });
    auto* first = Node::Create("First")->AddComponent<LoadScenceManager>();
    // Both settings are moved away from the expected values after the first manager exists, so the
    // checks below pass only if creating the second one applies them again.
    Application::SetMultiTouchEnabled(true);
    Application::SetTargetFrameRate(30);
    auto* second = Node::Create("Second")->AddComponent<LoadScenceManager>();
    EXPECT_EQ(LoadScenceManager::Instance.Get(), first);
    EXPECT_NE(second, nullptr);  // kept, not removed
    EXPECT_FALSE(Application::MultiTouchEnabled());
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    // Only the manager held in Instance is carried over to the next scene; the second one belongs
    // to its scene.
    EXPECT_TRUE(first->GetNode()->SurvivesSceneLoad());
    EXPECT_FALSE(second->GetNode()->SurvivesSceneLoad());
}
