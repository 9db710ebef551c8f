// The child driver's gestures, read back from the touches a logging trigger receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/TutorialCanvas.h"
#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/tween/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/Buttons.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {

// A canvas with two touchable nodes, the pad and the belly inside Tobbin, which is touchable
// itself. Each node built by Pad reports to the same drags, ups and clicks, so a gesture is judged
// by the world positions collected there.
class ChildDriverTest : public Testing::TestWorld {
protected:
    ChildDriverTest() {
        Node* ui = Node::Create("UI");
        ui->AddComponent<CanvasScaler>()->referenceResolution = {2208, 1242};
        ui->AddComponent<Canvas>();
        pad = Pad(ui, "Pad", {-2, 0, 0}, {400, 250});
        target = Pad(Pad(ui, "Tobbin", {4, 0, 0}, {300, 300}), "belly", {4, -1, 0}, {100, 100});
    }
    // Takes the position in world units and the size in canvas units, and gives the node a trigger
    // that logs what it receives.
    Node* Pad(Node* parent, const char* name, Vec3 at, Vec2 size) {
        Node* n = Node::Create(name, parent);
        n->AddComponent<Image>();
        RectTransform::Ensure(n)->SetSizeDelta(size);
        n->SetPosition(at);
        auto* t = n->AddComponent<EventTrigger>();
        t->AddListener(EventTriggerType::Drag, [this](PointerEventData& d) { drags.push_back(AtWorld(d)); });
        t->AddListener(EventTriggerType::PointerUp,
                       [this](PointerEventData& d) { ups.push_back(AtWorld(d)); });
        t->AddListener(EventTriggerType::PointerClick, [this](PointerEventData&) { ++clicks; });
        return n;
    }
    // Events carry screen positions; turned into world ones they compare directly with node
    // positions and rectangles.
    static Vec3 AtWorld(const PointerEventData& d) { return Camera::ScreenToWorld(d.position); }
    // A picture that touches pass through.
    Node* Spot(const char* name, Vec3 at, Vec2 size) {
        Node* n = Node::Create(name, Find("UI"));
        n->AddComponent<Image>()->raycastTarget = false;
        RectTransform::Ensure(n)->SetSizeDelta(size);
        n->SetPosition(at);
        return n;
    }
    Node* Find(const char* path) { return child().Find(path); }

    Node* pad = nullptr;
    Node* target = nullptr;
    std::vector<Vec3> drags, ups;
    int clicks = 0;
};

TEST_F(ChildDriverTest, TapsAndDragsOntoANodeNamedByTheEndOfItsPath) {
    EXPECT_TRUE(child().Tap("Pad"));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(child().Tap("Nobody"));
    EXPECT_FALSE(child().Drag("Pad").Onto("Nobody"));
    ASSERT_TRUE(child().Drag("Pad").Onto("Tobbin/belly"));
    ASSERT_FALSE(ups.empty());
    EXPECT_NEAR(ups.back().x, 4, 1e-2f);
    EXPECT_NEAR(ups.back().y, -1, 1e-2f);
    // At a child's pace: no move longer than the finger covers in a frame.
    for (size_t i = 1; i < drags.size(); ++i)
        EXPECT_LE(Vec3::Distance(drags[i], drags[i - 1]), Testing::Child::kFingerSpeed / 60 + 1e-2f);
}

TEST_F(ChildDriverTest, ScrubsAcrossTheAreaTheGivenNumberOfTimes) {
    ASSERT_TRUE(child().Scrub("Pad", 5));
    const Rect r = RectTransform::Of(pad)->WorldRect();
    int turns = 0;
    // Compares two neighbouring steps along x; opposite signs mean the finger turned back. This
    // needs three points, so the loop starts at 2.
    for (size_t i = 2; i < drags.size(); ++i) {
        const float a = drags[i - 1].x - drags[i - 2].x, b = drags[i].x - drags[i - 1].x;
        turns += (a > 0 && b < 0) || (a < 0 && b > 0) ? 1 : 0;
    }
    EXPECT_EQ(turns, 4);  // five sweeps, four turns
    for (const Vec3& p : drags) EXPECT_TRUE(r.Contains(p.xy()));
}

TEST_F(ChildDriverTest, SpinsAllTheWayRoundTheNode) {
    ASSERT_TRUE(child().Spin("Pad", 2));
    float turned = 0;
    for (size_t i = 1; i < drags.size(); ++i) {
        // The arms run from the pad's centre to successive points. atan2 of their cross and dot
        // products gives the signed angle between them, so the sum grows past a full turn instead
        // of wrapping round.
        const Vec3 a = drags[i - 1] - Vec3{-2, 0, 0}, b = drags[i] - Vec3{-2, 0, 0};
        turned += std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    }
    // Two turns are 4 pi, about 12.57; a tenth may be missing, so the sum must exceed about 11.31.
    // It must be positive, so the direction counts too.
    EXPECT_GT(turned, 2 * 2 * kPi * 0.9f);
}

// The hand shows a gesture; the child does that gesture, where it is shown.
TEST_F(ChildDriverTest, FollowsTheHintItIsShown) {
    Content::RegisterTutorialAssets();
    auto* tutorial = Veko::Tutorial::TutorialManager::Instance();
    tutorial->Setting()->SetDelayStartTime(0);
    tutorial->StartPointer(pad, Veko::Tutorial::Gesture::Click);
    ASSERT_TRUE(child().FollowHint());
    EXPECT_EQ(clicks, 1);

    tutorial->StartPointer(Vec3{-2, 0, 0}, Veko::Tutorial::Gesture::Spin);
    ASSERT_TRUE(child().FollowHint());
    EXPECT_EQ(child().LastHint().rfind("spin", 0), 0u);
    // The extremes of the path give the box round the circle, whose middle is the circle's centre;
    // the start values are chosen so that the first point replaces them.
    float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
    for (const Vec3& p : drags) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        low = std::min(low, p.y), high = std::max(high, p.y);
    }
    EXPECT_NEAR((left + right) / 2, -2, 0.1f);  // around the arrow
    EXPECT_NEAR((low + high) / 2, 0, 0.1f);

    tutorial->Stop();
    EXPECT_FALSE(child().FollowHint(4));
    EXPECT_EQ(child().LastHint(), "no hint");
}

TEST_F(ChildDriverTest, RubsTheHeldItemOverEachSpotUntilAllAreGone) {
    // A spot wears off after the item has been rubbed over it for eight frames; the stubborn one never.
    std::vector<Node*> spots = {Spot("Germ0", {-4, 2, 0}, {80, 80}), Spot("Germ1", {1, -2, 0}, {80, 80})};
    Node* stubborn = Spot("Stubborn", {2, 2, 0}, {80, 80});
    std::vector<int> rubbed(spots.size(), 0);
    pad->GetComponent<EventTrigger>()->AddListener(EventTriggerType::Drag, [&](PointerEventData& d) {
        for (size_t i = 0; i < spots.size(); ++i) {
            // The count rises when the finger is inside the spot, since && skips the rest
            // otherwise; the eighth such event hides the spot.
            if (RectTransform::Of(spots[i])->WorldRect().Contains(AtWorld(d).xy()) && ++rubbed[i] >= 8)
                spots[i]->SetActive(false);
        }
    });
    ASSERT_TRUE(child().RubOver("Pad", {"Germ0", "Germ1"}));
    EXPECT_FALSE(spots[0]->ActiveSelf());
    EXPECT_FALSE(spots[1]->ActiveSelf());
    EXPECT_EQ(ups.size(), 1u);  // one press for the whole rub
    // Nothing hides this spot, so the rub gives up at its limit and reports failure.
    EXPECT_FALSE(child().RubOver("Pad", {"Stubborn"}, 2));
    EXPECT_TRUE(stubborn->ActiveSelf());
    EXPECT_FALSE(child().RubOver("Nobody", {"Stubborn"}));
}

TEST_F(ChildDriverTest, RubsAnAreaInRowsForTheGivenPasses) {
    Node* area = Spot("Area", {1, 0, 0}, {300, 300});
    ASSERT_TRUE(child().RubArea("Pad", "Area", 3, 2));
    const Rect r = RectTransform::Of(area)->WorldRect();
    // The rows: heights where the finger ran along, each swept once per pass.
    std::vector<float> rows;
    for (size_t i = 1; i < drags.size(); ++i) {
        // Leaves out moves between rows and points outside the area, so what remains are heights
        // along which the finger ran.
        if (std::abs(drags[i].y - drags[i - 1].y) > 1e-3f || !r.Contains(drags[i].xy())) continue;
        if (std::none_of(rows.begin(), rows.end(), [&](float y) { return std::abs(y - drags[i].y) < 0.05f; }))
            rows.push_back(drags[i].y);
    }
    ASSERT_EQ(rows.size(), 3u);
    std::sort(rows.begin(), rows.end());
    // Each row runs through the middle of a third of the height: 1/6, 3/6 and 5/6.
    EXPECT_NEAR(rows[0], r.y + r.height / 6, 0.05f);
    EXPECT_NEAR(rows[2], r.y + r.height * 5 / 6, 0.05f);
    // Six sweeps, right and left in turn (the steps between rows go straight up or down).
    int turns = 0, lastSign = 0;
    for (size_t i = 1; i < drags.size(); ++i) {
        if (!r.Contains(drags[i - 1].xy())) continue;
        const float dx = drags[i].x - drags[i - 1].x;
        const int sign = dx > 1e-4f ? 1 : (dx < -1e-4f ? -1 : 0);
        // Vertical steps have sign 0 and leave lastSign alone, so right, up, left (1, 0, -1) still
        // counts as one turn.
        if (sign != 0 && lastSign != 0 && sign != lastSign) ++turns;
        if (sign != 0) lastSign = sign;
    }
    EXPECT_EQ(turns, 5);
}

TEST_F(ChildDriverTest, TapsTheButtonThatPulsesAndWaitsInVainWhenNoneDoes) {
    int pulsed = 0, still = 0;
    auto button = [&](const char* name, Vec3 at, int& taps, bool pulses) {
        Node* n = Node::Create(name, Find("UI"));
        // Kept inactive until the listener and scaleBtn are set, so the node first goes active
        // fully wired.
        n->SetActive(false);
        n->AddComponent<Image>();
        RectTransform::Ensure(n)->SetSizeDelta({150, 150});
        n->SetPosition(at);
        auto* b = n->AddComponent<Button>();
        // taps is a reference to the caller's counter, so the listener can use it after this
        // lambda has returned.
        b->onClick.AddListener([&taps] { ++taps; });
        if (pulses) n->AddComponent<ScaleBtn>()->scaleBtn = b;
        n->SetActive(true);
    };
    button("Still", {-5, 3, 0}, still, false);
    button("Pulse", {5, 3, 0}, pulsed, true);
    RunFrames(2);
    ASSERT_TRUE(child().TapPulsing());
    EXPECT_EQ(pulsed, 1);
    EXPECT_EQ(still, 0);
    // A tap stops the pulse: nothing pulses any more.
    EXPECT_FALSE(child().TapPulsing(1));
    EXPECT_EQ(pulsed, 1);
    // A button that throbs by any other motion pulses too, to a child.
    NodeTweens::Scale(Find("Still"), 1.2f, 0.3f).SetLoops(-1, LoopType::Yoyo);
    // Still has no ScaleBtn, so it must be found by its changing scale.
    ASSERT_TRUE(child().TapPulsing(2));
    EXPECT_EQ(still, 1);
    EXPECT_EQ(pulsed, 1);
}

TEST_F(ChildDriverTest, WaitsForWhicheverOfSeveralNodesPulsesAndSaysWhich) {
    Spot("A", {-4, 0, 0}, {100, 100});
    Spot("B", {0, 0, 0}, {100, 100});
    Spot("C", {4, 0, 0}, {100, 100});
    // Nothing moves yet, so the wait runs out and gives -1.
    EXPECT_EQ(child().WaitForPulse({"A", "B", "C"}, 1), -1);
    NodeTweens::Scale(Find("A"), 1.3f, 0.4f);  // grows once and stays: not a pulse
    // Starts after A has finished growing (0.4), so the wait has to pass over A and go on to the
    // later motion.
    NodeTweens::Scale(Find("C"), 1.2f, 0.3f).SetDelay(1).SetLoops(-1, LoopType::Yoyo);
    // The result is the index in the given list, so 2 stands for C.
    EXPECT_EQ(child().WaitForPulse({"A", "B", "C"}, 5), 2);
    EXPECT_EQ(child().LastHint(), "C pulses");
}

TEST_F(ChildDriverTest, DragsOntoWhatAppearsWhileTheItemIsHeld) {
    Node* drop = Spot("Drop", {3, 3, 0}, {120, 120});
    drop->SetActive(false);
    EXPECT_FALSE(child().DragOntoAppearing("Pad"));  // nothing appears: let go where it was lifted
    // Added after the failed try, so that this time the press brings up the drop node while the
    // finger is down.
    pad->GetComponent<EventTrigger>()->AddListener(EventTriggerType::PointerDown,
                                                   [drop](PointerEventData&) { drop->SetActive(true); });
    ASSERT_TRUE(child().DragOntoAppearing("Pad"));
    EXPECT_NEAR(ups.back().x, 3, 1e-2f);
    EXPECT_NEAR(ups.back().y, 3, 1e-2f);
}

// A hand that starts beside the item: the child picks up the nearest thing it can touch.
TEST_F(ChildDriverTest, ADragHintStartingWhereNothingIsTouchableStartsFromTheNearestItem) {
    Content::RegisterTutorialAssets();
    auto* tutorial = Veko::Tutorial::TutorialManager::Instance();
    tutorial->Setting()->SetDelayStartTime(0);
    // The hint starts 2.2 above the pad's centre, where there is nothing to touch, and ends on the
    // belly.
    tutorial->StartPointer(Vec3{-2, 2.2f, 0}, Vec3{4, -1, 0}, Veko::Tutorial::Gesture::Hold);
    ASSERT_TRUE(child().FollowHint());
    ASSERT_FALSE(ups.empty());  // the pad was pressed, so its trigger saw the release
    EXPECT_NEAR(ups.back().x, 4, 1e-2f);
    // The driver reports where it picked the item up, the pad's centre, and not where the hand
    // began.
    EXPECT_EQ(child().LastHint().rfind("drag (-2, 0)", 0), 0u) << child().LastHint();
}

}  // namespace
