// The child driver's gestures, read back from the touches a logging trigger receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/TutorialCanvas.h"
#include "engine/core/Node.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/tutorial/TutorialManager.h"
#include "tests/support/TestWorld.h"

using namespace Engine;

namespace {

class ChildDriverTest : public Testing::TestWorld {
protected:
    ChildDriverTest() {
        Node* ui = Node::Create("UI");
        ui->AddComponent<CanvasScaler>()->referenceResolution = {2208, 1242};
        ui->AddComponent<Canvas>();
        pad = Pad(ui, "Pad", {-2, 0, 0}, {400, 250});
        target = Pad(Pad(ui, "Tobbin", {4, 0, 0}, {300, 300}), "belly", {4, -1, 0}, {100, 100});
    }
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
    static Vec3 AtWorld(const PointerEventData& d) { return Camera::ScreenToWorld(d.position); }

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
        const Vec3 a = drags[i - 1] - Vec3{-2, 0, 0}, b = drags[i] - Vec3{-2, 0, 0};
        turned += std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    }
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

}  // namespace
